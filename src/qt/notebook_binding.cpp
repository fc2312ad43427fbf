#include "qt/notebook_binding.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include "qt/form_view.h"
#include "qt/qt_text.h"

namespace kova::qt {

NotebookBinding::NotebookBinding(FormView& v, ui::TabNotebook& c, QWidget* parent)
    : ControlBinding(v, c), notebook_(c) {
    auto* tabs = new QTabWidget(parent);
    tabs->setUsesScrollButtons(false);
    tabs->tabBar()->setExpanding(false);
    tabs->tabBar()->setElideMode(Qt::ElideNone);
    // All five tabs in one row inside the notebook's width. The sheet goes on the tab bar alone:
    // on the notebook it would put every widget of the pages through the slower sheet style.
    tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; }"));
    {
        QSignalBlocker quiet(tabs);  // adding the pages is not the user turning them
        for (int i = 0; i < c.PageCount(); ++i) {
            auto* pageWidget = new QWidget;
            tabs->addTab(pageWidget, FromCp932(c.Page(i).caption()));
        }
    }
    Attach(tabs, parent);
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int index) {
        if (syncing() || index < 0) return;
        view_.BuildPage(notebook_.Page(index));  // turned before the rest was made
        notebook_.userSelectPage(index);
        Sync();
    });
}

QWidget* NotebookBinding::ContainerFor(const ui::Control& page) const {
    for (int i = 0; i < notebook_.PageCount(); ++i)
        if (&notebook_.Page(i) == &page) return static_cast<QTabWidget*>(widget_)->widget(i);
    return nullptr;
}

QWidget* NotebookBinding::FocusArea() const { return static_cast<QTabWidget*>(widget_)->tabBar(); }

void NotebookBinding::SyncKind() {
    auto* tabs = static_cast<QTabWidget*>(widget_);
    for (int i = 0; i < notebook_.PageCount() && i < tabs->count(); ++i)
        tabs->setTabText(i, FromCp932(notebook_.Page(i).caption()));
    if (tabs->currentIndex() != notebook_.pageIndex()) {
        view_.BuildPage(notebook_.Page(notebook_.pageIndex()));  // it may not be made yet
        tabs->setCurrentIndex(notebook_.pageIndex());
    }
}

}  // namespace kova::qt
