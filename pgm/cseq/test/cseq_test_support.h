// What the pin state editor's tests share: the fixture (test mode, a
// folder of files), modal answers run inside the dialog's loop, the device
// dialog answered through the programmer window's test hook, and readers
// of the table.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class CSEQ_FRAME_WND;
class CSEQ_WIDGET;
class QFileDialog;
class QWidget;

class CseqTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A pin state window from the frame manager.
    static CSEQ_FRAME_WND* open_window(bool as_main = true);
    std::string path_of(const std::string& name) const;

    QTemporaryDir m_folder;
};

// Runs the handler on the next modal dialog or box that wanted() takes,
// inside its loop.
void cseq_test_answer_next(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> handler);
template <class WIDGET>
bool is_a(QWidget* widget)
{
    return qobject_cast<WIDGET*>(widget) != nullptr;
}
// The next device dialog chooses the device (under its family) and presses OK.
void cseq_test_choose_device_next(const std::string& device);
// The next device dialog is cancelled.
void cseq_test_cancel_next();
// The next box is read into *text (and its id-less text) and acknowledged.
void cseq_test_read_next_box(QString* text);
// What a file dialog showed when it opened.
struct CSEQ_FILE_DIALOG_SEEN
{
    QString title;
    QString preset;  // the file-name box
    bool for_saving = false;
};
// The next file dialog takes the name (accepted), or is cancelled for a null name.
void cseq_test_file_dialog_next(const QString& name, CSEQ_FILE_DIALOG_SEEN* seen = nullptr);

// Column texts of the table's rows, "pin | name | state".
QStringList cseq_test_rows(const CSEQ_WIDGET* widget);
// Whether the buttons Select, Open, Change Name, Change State, Save, Save As
// are enabled, as the letters "SONTVA" (a letter on, "-" off).
QString cseq_test_buttons(const CSEQ_WIDGET* widget);
std::string cseq_test_read_file(const std::string& path);
