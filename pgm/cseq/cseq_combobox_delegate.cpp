/*
 * Edits one table cell through a drop-down list. The view calls createEditor, then setEditorData
 * to select the cell's present text, and setModelData to write the choice back. All three first
 * check the column and do nothing when it is wrong.
 */
#include "cseq_combobox_delegate.h"

#include "appframe.h"
#include "cseq.h"
#include "cseq_lineedit_delegate.h"
#include "cseq_msgs.h"

#include <QComboBox>

#include <memory>

namespace {
const char k_source[] = "cseq_combobox_delegate";
}  // namespace

CSEQ_COMBOBOX_DELEGATE::CSEQ_COMBOBOX_DELEGATE(QObject* parent) : QItemDelegate(parent) {}

CSEQ_COMBOBOX_DELEGATE::~CSEQ_COMBOBOX_DELEGATE() = default;

QWidget* CSEQ_COMBOBOX_DELEGATE::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex& index) const
{
    if (!cseq_delegate_column_is(index, COLUMN, k_source))
        return nullptr;
    auto* box = new QComboBox(parent);
    box->clear();
    for (const QString& choice : {CSEQ_TRI_STATE_STR, CSEQ_HIGH_STR, CSEQ_LOW_STR, CSEQ_SAMPLE_STR})
        box->addItem(choice);
    return box;
}

void CSEQ_COMBOBOX_DELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!cseq_delegate_column_is(index, COLUMN, k_source))
        return;
    const QVariant data = index.model()->data(index, Qt::DisplayRole);
    if (!data.canConvert<QString>())
    {
        // The report does not return, so the guard ends it here and the view carries on.
        zui_run_guarded([] { CSEQ_INTERNAL_ERROR("ISP Table State Column is not Text", k_source); });
        return;
    }
    auto* box = static_cast<QComboBox*>(editor);
    // Qt::MatchFixedString ignores case, so "high" selects entry 1.
    const int found = box->findText(data.toString(), Qt::MatchFixedString);
    if (found < 0)
    {
        std::unique_ptr<MSG_W>(MSG_CSEQ::W::ISP_STATE_NOT_A_CHOICE())->post();
        return;
    }
    box->setCurrentIndex(found);
}

void CSEQ_COMBOBOX_DELEGATE::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!cseq_delegate_column_is(index, COLUMN, k_source))
        return;
    // This writes whatever the list shows, so committing after an unmatched text replaces it with
    // "Tri-state".
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::DisplayRole);
}
