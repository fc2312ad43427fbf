#include "qt/qt_desktop.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include "qt/qt_text.h"
#include "ui/form.h"

namespace kova::qt {
namespace {

QMessageBox::StandardButton StandardButtonOf(ui::MessageButton button) {
    switch (button) {
        case ui::MessageButton::OK: return QMessageBox::Ok;
        case ui::MessageButton::Cancel: return QMessageBox::Cancel;
        case ui::MessageButton::Yes: return QMessageBox::Yes;
        case ui::MessageButton::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(ui::MessageIcon icon) {
    switch (icon) {
        case ui::MessageIcon::Information: return QMessageBox::Information;
        case ui::MessageIcon::Warning: return QMessageBox::Warning;
        case ui::MessageIcon::Error: return QMessageBox::Critical;
        case ui::MessageIcon::Question: return QMessageBox::Question;
        case ui::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Qt separates patterns by spaces only; the filters here may use ";" as well.
QStringList PatternList(QString patterns) {
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QWidget* ActiveParent() { return QApplication::activeWindow(); }

}  // namespace

QString QtNameFilters(const std::string& filter) {
    const QStringList parts = FromCp932(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QStringList patterns = PatternList(parts[i + 1]);
        const QString qtPatterns = patterns.join(QLatin1Char(' '));
        qsizetype open = description.lastIndexOf(QLatin1Char('('));
        bool named = open >= 0 && description.endsWith(QLatin1Char(')')) &&
                     PatternList(description.sliced(open + 1, description.size() - open - 2)) == patterns;
        // Qt reads the patterns from the last parentheses, so a description that names them
        // needs no second copy; only their separator is made Qt's.
        if (named)
            filters << description.first(open + 1) + qtPatterns + QLatin1Char(')');
        else
            filters << QStringLiteral("%1 (%2)").arg(description, qtPatterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QtDesktop::QtDesktop() = default;
QtDesktop::~QtDesktop() {
    if (hourglass_) QApplication::restoreOverrideCursor();
}

ui::MessageButton QtDesktop::ShowMessage(const ui::MessageRequest& request) {
    if (unattendedLog_) {
        std::fprintf(unattendedLog_, "kova: %s: %s\n", FromCp932(request.caption).toUtf8().constData(),
                     FromCp932(request.text).replace(QLatin1String("\r\n"), QLatin1String(" ")).toUtf8().constData());
        return ui::AnswerWhenClosed(request);
    }
    QMessageBox box(IconOf(request.icon), FromCp932(request.caption), FromCp932(request.text), QMessageBox::NoButton,
                    ActiveParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    // Qt adds its "Show Details..." button, which keeps the box open while it shows them.
    if (!request.details.empty())
        box.setDetailedText(FromCp932(request.details).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    std::map<QAbstractButton*, ui::MessageButton> answers;
    for (ui::MessageButton b : request.buttons) {
        QPushButton* button = box.addButton(StandardButtonOf(b));
        answers[button] = b;
        if (b == request.defaultButton) box.setDefaultButton(button);
    }
    // Escape and the close box give the same answer as on every desktop.
    const ui::MessageButton whenClosed = ui::AnswerWhenClosed(request);
    if (QAbstractButton* escape = box.button(StandardButtonOf(whenClosed))) box.setEscapeButton(escape);
    box.exec();
    auto it = answers.find(box.clickedButton());
    return it != answers.end() ? it->second : whenClosed;
}

bool QtDesktop::RunFileDialog(ui::FileDialog& dialog, bool save) {
    QFileDialog box(ActiveParent());
    box.setObjectName(QString::fromStdString(dialog.name));
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(
        save ? QFileDialog::AnyFile : (dialog.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    box.setNameFilter(QtNameFilters(dialog.filter));
    if (!dialog.defaultExt.empty()) box.setDefaultSuffix(QString::fromStdString(dialog.defaultExt));
    if (!dialog.overwritePrompt) box.setOption(QFileDialog::DontConfirmOverwrite, true);
    // A file chosen before names the folder; a bare name ("lde.exe") is only proposed.
    const std::filesystem::path& name = dialog.fileName;
    if (name.has_parent_path())
        box.setDirectory(PathToQString(name.parent_path()));
    else if (!dialog.initialDir.empty())
        box.setDirectory(PathToQString(dialog.initialDir));
    if (!name.empty()) box.selectFile(PathToQString(name.filename()));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.fileName = PathFromQString(box.selectedFiles().front());
    return true;
}

bool QtDesktop::RunOpenDialog(ui::FileDialog& dialog) { return RunFileDialog(dialog, false); }
bool QtDesktop::RunSaveDialog(ui::FileDialog& dialog) { return RunFileDialog(dialog, true); }

ui::MenuItem* QtDesktop::RunPopupMenu(ui::PopupMenu& menu, ui::Control& over, ui::Point at) {
    FormView* view = ViewOf(over.form());
    QWidget* area = view ? view->MouseAreaOf(over) : nullptr;
    QMenu popup(area);
    popup.setObjectName(QString::fromStdString(menu.name()));
    if (view) popup.setFont(view->font());
    std::map<QAction*, ui::MenuItem*> items;
    for (const auto& item : menu.Items()) {
        QAction* action = popup.addAction(FromCp932(item->caption()));
        action->setObjectName(QString::fromStdString(item->name()));
        action->setEnabled(item->enabled);
        action->setCheckable(item->checked);
        action->setChecked(item->checked);
        action->setVisible(item->visible);
        items[action] = item.get();
    }
    QPoint global = area ? area->mapToGlobal(QPoint(at.x, at.y)) : QPoint(at.x, at.y);
    QAction* chosen = popup.exec(global);
    auto it = items.find(chosen);
    return it == items.end() ? nullptr : it->second;
}

ui::ModalResult QtDesktop::RunModal(ui::Form& form) {
    FormCreated(form);  // shown modal by its view, once
    FormView* view = ViewOf(form);
    view->raise();
    view->activateWindow();
    QEventLoop loop;
    // The loop ends when a button gives the form a result or the form is closed.
    QObject::connect(view, &FormView::FormChanged, &loop, [&] {
        if (form.modalResult() != ui::ModalResult::None || !form.visible()) loop.quit();
    });
    if (form.modalResult() == ui::ModalResult::None && form.visible()) loop.exec();
    view->hide();  // still modal, so Qt lifts the block; the form is hidden right after
    return form.modalResult();
}

void QtDesktop::FormCreated(ui::Form& form) { FormCreated(form, false); }

void QtDesktop::FormCreated(ui::Form& form, bool deferHiddenPages) {
    if (views_.count(&form)) return;
    auto view = std::make_unique<FormView>(form, deferHiddenPages);
    if (!owner_) {
        owner_ = &form;
    } else if (FormView* ownerView = ViewOf(*owner_)) {
        // An owned window, as a Windows program's dialogs are: the desktop keeps it above the
        // main window, and a click on the main window does not bury it.
        view->winId();
        ownerView->winId();
        view->windowHandle()->setTransientParent(ownerView->windowHandle());
    }
    views_[&form] = std::move(view);
}

void QtDesktop::FormDestroyed(ui::Form& form) {
    if (owner_ == &form) {
        // Windows destroys owned windows with their owner: the views still alive let go first.
        owner_ = nullptr;
        for (auto& [other, view] : views_)
            if (other != &form && view->windowHandle()) view->windowHandle()->setTransientParent(nullptr);
    }
    views_.erase(&form);
}

FormView* QtDesktop::ViewOf(const ui::Form& form) const {
    auto it = views_.find(&form);
    return it == views_.end() ? nullptr : it->second.get();
}

void QtDesktop::SetCursor(ui::Cursor cursor) {
    bool busy = cursor == ui::Cursor::HourGlass;
    if (busy == hourglass_) return;
    hourglass_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtDesktop::ProcessMessages() { QCoreApplication::processEvents(); }

// The taskbar shows the main window's caption, which says the same; Qt has no title of the
// application apart from its windows' (its display name would be appended to every caption).
void QtDesktop::SetApplicationTitle(const std::string&, const std::filesystem::path&) {}

ui::LocalDateTime QtDesktop::Now() {
    const QDateTime now = QDateTime::currentDateTime();
    // A locale whose texts Shift-JIS cannot hold falls back to the C locale's digits.
    auto formatted = [&](const QLocale& locale) -> std::optional<ui::LocalDateTime> {
        std::optional<std::string> date = ToCp932(locale.toString(now.date(), QLocale::ShortFormat));
        std::optional<std::string> time = ToCp932(locale.toString(now.time(), QLocale::LongFormat));
        if (!date || !time) return std::nullopt;
        return ui::LocalDateTime{
            *date, *time, now.time().hour() == 0 && now.time().minute() == 0 && now.time().second() == 0};
    };
    if (std::optional<ui::LocalDateTime> system = formatted(QLocale::system())) return *system;
    return formatted(QLocale::c()).value_or(ui::LocalDateTime{});
}

}  // namespace kova::qt
