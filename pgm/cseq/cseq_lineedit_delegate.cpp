#include "cseq_lineedit_delegate.h"

#include "appframe.h"
#include "cseq.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
const char k_source[] = "cseq_lineedit_delegate";
}  // namespace

bool cseq_delegate_column_is(const QModelIndex& index, int column, const char* source)
{
    if (index.column() == column)
        return true;
    // Qt calls the delegate: the report must not unwind through it.
    zui_run_guarded([source] { CSEQ_INTERNAL_ERROR("Item Delegation at wrong column", source); });
    return false;
}

CSEQ_LINEEDIT_DELEGATE::CSEQ_LINEEDIT_DELEGATE(QObject* parent) : QItemDelegate(parent) {}

CSEQ_LINEEDIT_DELEGATE::~CSEQ_LINEEDIT_DELEGATE() = default;

QWidget* CSEQ_LINEEDIT_DELEGATE::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex& index) const
{
    if (!cseq_delegate_column_is(index, COLUMN, k_source))
        return nullptr;
    // A name is one line of the pin state file, where '#' starts a comment:
    // the editor takes neither, so the table holds what the file keeps.
    auto* line = new QLineEdit(parent);
    line->setValidator(new QRegularExpressionValidator(QRegularExpression("[^#\\r\\n]*"), line));
    return line;
}

void CSEQ_LINEEDIT_DELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!cseq_delegate_column_is(index, COLUMN, k_source))
        return;
    const QVariant data = index.model()->data(index, Qt::DisplayRole);
    if (!data.canConvert<QString>())
    {
        zui_run_guarded([] { CSEQ_INTERNAL_ERROR("ISP Table Name Column is not Text", k_source); });
        return;
    }
    auto* line = static_cast<QLineEdit*>(editor);
    line->setText(data.toString());
    line->setCursorPosition(line->text().size());
}

void CSEQ_LINEEDIT_DELEGATE::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!cseq_delegate_column_is(index, COLUMN, k_source))
        return;
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::DisplayRole);
}
