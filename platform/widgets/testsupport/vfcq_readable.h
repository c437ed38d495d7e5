// What a window at its size cuts: a button, progress bar, box or label
// smaller than its minimum size hint, or a column narrower than its title.
// Each entry names the widget and both sizes; none when all can be read.
#pragma once

#include "vfcq_gui_test.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

inline std::vector<std::string> vfcq_test_unreadable_widgets(QWidget* window)
{
    std::vector<std::string> cut;
    const auto size = [](const QSize& s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
    for (QWidget* widget : window->findChildren<QWidget*>())
    {
        // Dock title buttons are the style's own, drawn inside their title.
        if (!widget->isVisibleTo(window) || widget->window() != window ||
            widget->inherits("QDockWidgetTitleButton"))
            continue;
        QString text;
        QSize least = widget->minimumSizeHint();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
        {
            // The style's smallest button (80 pixels wide) is a look, not a
            // cut: a short text ("...") reads in a narrower button whose
            // inside, within its frame, holds the text.
            text = button->text();
            const int margins = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            least.setWidth(std::min(least.width(), button->fontMetrics().horizontalAdvance(text) + icon + margins));
        }
        else if (auto* label = qobject_cast<QLabel*>(widget))
        {
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            text = label->text();
        }
        else if (auto* bar = qobject_cast<QProgressBar*>(widget))
        {
            // Room for its widest text, "100%", not only its frame.
            text = bar->text();
            least = bar->sizeHint();
        }
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
        {
            // A read-only field is read, not scrolled through.
            if (!field->isReadOnly())
                continue;
            text = field->text();
            least.setWidth(field->fontMetrics().horizontalAdvance(text) + 8);
        }
        else if (!qobject_cast<QComboBox*>(widget))
            continue;
        if (widget->width() < least.width() || widget->height() < least.height())
            cut.push_back(std::string(widget->metaObject()->className()) + " \"" + text.toStdString() + "\" " +
                          size(widget->size()) + " < " + size(least));
    }
    for (QHeaderView* header : window->findChildren<QHeaderView*>())
    {
        if (!header->isVisibleTo(window) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section)
        {
            const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().size(0, title).width() + margins;
            if (!header->isSectionHidden(section) && !title.isEmpty() && header->sectionSize(section) < needed)
                cut.push_back("column \"" + title.toStdString() + "\" " + std::to_string(header->sectionSize(section)) +
                              " < " + std::to_string(needed));
        }
    }
    return cut;
}

// The window shown as a user opens it, at its own size, with a screenshot
// "default_size" kept; what it cuts, each entry with the window's size.
inline std::vector<std::string> vfcq_test_unreadable_at_default_size(QWidget* window)
{
    window->show();
    QCoreApplication::processEvents();
    vfcq_test_screenshot(window, "default_size");
    std::vector<std::string> cut = vfcq_test_unreadable_widgets(window);
    for (std::string& entry : cut)
        entry += " (window " + std::to_string(window->width()) + "x" + std::to_string(window->height()) + ")";
    return cut;
}
