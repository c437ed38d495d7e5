// The test window of libtest_gui.
#pragma once

#include <appframe.h>

class TSTW_FRAME_WND : public ZUI_FRAME_WND
{
    Q_OBJECT
public:
    TSTW_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~TSTW_FRAME_WND() override;

    // Tests read the counts as the properties "delete_count" and "count",
    // since they reach the module only by name.
    int m_delete_count = 0;
    int m_count = 0;

    // A document whose name ends in "broken.tstw" cannot be read: the
    // failed-open paths of the framework.
    bool open_file(const QString& name) override;
    using ZUI_FRAME_WND::open_file;

public slots:
    void on_delete_action() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place_file_items();
    void run_worker();
    void count(const char* name, int* counter);
};
