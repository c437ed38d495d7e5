/*
 * Edits an instance id and a base address held as plain members. Values go from the members to the
 * edits in common_init and come back only in OnOK, so Cancel leaves the members as they were. The
 * id is checked twice by the same range test, on each edit of the text and again on OK.
 */
#include "pgmwq_ufp_flash_prop_dlg.h"

#include "pgmwq_dialog_support.h"

#include <appframe.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <limits>

namespace {

// Decimal digits of a signed 32-bit value: a keystroke that would make the
// number larger is refused, as the edit refuses any other character.
class INSTANCE_ID_VALIDATOR : public QRegularExpressionValidator
{
public:
    explicit INSTANCE_ID_VALIDATOR(QObject* parent)
        : QRegularExpressionValidator(QRegularExpression("[0-9]+"), parent)
    {
    }

    State validate(QString& input, int& position) const override
    {
        // An empty text is Intermediate to the base class and passes through unchanged, so the
        // edit can be cleared.
        const State state = QRegularExpressionValidator::validate(input, position);
        if (state == Acceptable && is_too_large(input))
            return Invalid;
        return state;
    }

    // A text of digits whose value is past the range (however many digits).
    static bool is_too_large(const QString& text)
    {
        // Empty or non-digit text is not "too large"; the base validator judges it.
        static const QRegularExpression digits("^[0-9]+$");
        if (!digits.match(text).hasMatch())
            return false;
        bool ok = false;
        const qulonglong value = text.toULongLong(&ok, 10);
        // 2147483648 converts but exceeds the limit; twenty nines overflow 64 bits, so ok is false
        // and they count as too large as well.
        return !ok || value > qulonglong(std::numeric_limits<int32_t>::max());
    }
};

}  // namespace

PGMWQ_UFP_FLASH_PROP_DLG::PGMWQ_UFP_FLASH_PROP_DLG(QWidget* parent)
    : VFCQ_DIALOG(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Flash Programming Properties"));
    m_instance_id_edit = new QLineEdit(this);
    // setValidator does not take ownership, so the edit is made the validator's parent and deletes
    // it.
    m_instance_id_edit->setValidator(new INSTANCE_ID_VALIDATOR(m_instance_id_edit));
    m_base_address_edit = new VFCQ_HEX_EDIT(8, this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Instance ID:"), this), 0, 0);
    grid->addWidget(m_instance_id_edit, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Base address:"), this), 1, 0);
    grid->addWidget(m_base_address_edit, 1, 1, 1, 2);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_button_box);
    PGMWQ_CONNECT(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()));
    PGMWQ_CONNECT(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
    // Shows the initial zeros; a caller that sets the members afterwards has to call this again.
    common_init();
}

PGMWQ_UFP_FLASH_PROP_DLG::~PGMWQ_UFP_FLASH_PROP_DLG() = default;

void PGMWQ_UFP_FLASH_PROP_DLG::common_init()
{
    m_instance_id_edit->setText(QString::number(m_instance_id));
    m_base_address_edit->set_value(m_base_address);
}

void PGMWQ_UFP_FLASH_PROP_DLG::OnOK()
{
    zui_run_guarded([this] {
        const QString text = m_instance_id_edit->text();
        // Tested before either member is written, so a refused id changes neither. The return
        // below leaves only the lambda.
        if (INSTANCE_ID_VALIDATOR::is_too_large(text))
        {
            m_instance_id_edit->setFocus();
            return;
        }
        m_instance_id = text.toInt(nullptr, 10);  // 0 when it does not convert
        m_base_address = m_base_address_edit->get_hex_uint();
        accept();
    });
}
