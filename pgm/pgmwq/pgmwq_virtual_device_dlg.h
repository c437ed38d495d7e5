// PGMWQ_VIRTUAL_DEVICE_DLG, "Select Device": the devices a scanned device
// may be when its JTAG id, or the name the database gives for it, stands
// for several. The constructor works out the candidates: from the name
// ("A/B", a pattern "X(.|E)"), else by scanning the device list for records
// that answer to the id. In compute-only mode, and when nothing usable was
// found, it lays nothing out and makes no widgets; the caller reads the
// flags and lists, and otherwise runs the dialog and takes m_device_name.
// The names a scan found are made into text when candidates() is first
// asked for: a quiet caller that needs only their count makes none.
#pragma once

#include <widgets.h>

#include <QStringList>

#include <string>
#include <vector>

class PGM_DEVICE;
class QDialogButtonBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

class PGMWQ_VIRTUAL_DEVICE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // position: the device's place in the chain from 1 (for the label).
    PGMWQ_VIRTUAL_DEVICE_DLG(const std::string& device_name, unsigned int jtag_id, int position, bool check_marrele,
                             bool compute_only, bool include_unlisted, QWidget* parent);
    ~PGMWQ_VIRTUAL_DEVICE_DLG() override;

    QDialogButtonBox* m_button_box = nullptr;
    std::string m_device_name;
    bool m_candidates_ok = true;
    bool m_marrele_set = false;
    QStringList m_found_devices;

    // The candidates in order, each name once.
    const QStringList& candidates() const;
    int candidate_count() const { return m_candidates.size() + int(m_scanned.size()); }

public slots:
    void on_device_name_clicked();
    void accept() override;

private:
    // Step results of the name's expansion.
    enum class EXPANSION
    {
        CONTINUE,  // the next part of the name
        SCAN,      // go on with the scan by id
        DECIDE,    // the candidates are complete (or unusable): decide
    };
    EXPANSION expand_name(const std::string& name);
    EXPANSION expand_pattern(const std::string& part);
    void take_candidate(const std::string& name, int family);
    void set_family_flags(int family);
    void scan_by_id(unsigned int jtag_id, bool include_unlisted);
    void decide(bool compute_only);
    // One radio button per name, in order; the first is clicked.
    void add_radio_buttons(const QStringList& names);
    void lay_out();

    std::string m_given_name;
    bool m_check_marrele;
    bool m_marrele_family = false;
    bool m_marrel_family = false;
    QLabel* m_label = nullptr;
    QScrollArea* m_scroll_area = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_content_layout = nullptr;
    // The records a scan took, after the names in m_candidates; the index
    // holds them while the dialog works out and reports its candidates.
    mutable std::vector<const PGM_DEVICE*> m_scanned;
    mutable QStringList m_candidates;
};
