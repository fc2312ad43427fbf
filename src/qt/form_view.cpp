#include "qt/form_view.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <optional>
#include <utility>
#include <vector>

#include "qt/binding_factory.h"
#include "qt/control_binding.h"
#include "qt/key_mapping.h"
#include "qt/qt_text.h"

namespace kova::qt {
namespace {

// Whether a key is the undo (false) or the redo key (true): Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and
// whatever else the platform binds to them.
std::optional<bool> UndoKeyOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if ((key.key() == Qt::Key_Z && modifiers == Qt::ControlModifier) || key.matches(QKeySequence::Undo)) return false;
    if ((key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (key.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        key.matches(QKeySequence::Redo))
        return true;
    return std::nullopt;
}

// A field with an undo of its own (the search field, a dialog's grid cell) has the undo and
// redo keys first, for its typing, while it has any left.
bool FieldKeepsTheKey(QObject* widget, const QKeyEvent& key) {
    std::optional<bool> redo = UndoKeyOf(key);
    if (!redo) return false;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return *redo ? line->isRedoAvailable() : line->isUndoAvailable();
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return *redo ? text->document()->isRedoAvailable() : text->document()->isUndoAvailable();
    return false;
}

constexpr Qt::WindowStates kGrown = Qt::WindowMaximized | Qt::WindowFullScreen;

bool IsMenuKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

}  // namespace

FormView::FormView(ui::Form& form, bool deferHiddenPages, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QString::fromStdString(form.name()));
    setFont(JapaneseFont(form.fontName, form.fontPixelSize));
    Qt::WindowFlags flags = form.borderStyle == ui::BorderStyle::Dialog ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (form.borderIcons.systemMenu) flags |= Qt::WindowSystemMenuHint;
    if (form.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (form.borderIcons.minimize && form.borderStyle != ui::BorderStyle::Dialog) flags |= Qt::WindowMinimizeButtonHint;
    if (form.borderIcons.maximize && form.borderStyle == ui::BorderStyle::Sizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    // A fixed frame on Windows: a dialog frame without the sizing border, which the window
    // manager would otherwise offer to maximise.
    if (form.borderStyle != ui::BorderStyle::Sizeable) flags |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    if (form.borderStyle == ui::BorderStyle::Sizeable) {
        setMinimumSize(form.minClientWidth, form.minClientHeight);
        resize(form.clientWidth, form.clientHeight);
    } else
        setFixedSize(form.clientWidth, form.clientHeight);
    setAcceptDrops(true);
    Build(deferHiddenPages);
    form_.SetObserver([this] { SyncForm(); });
    SyncForm();
}

FormView::~FormView() {
    form_.SetObserver(nullptr);
    for (auto& [control, binding] : bindings_) const_cast<ui::Control*>(control)->SetObserver(nullptr);
}

void FormView::Build(bool deferHiddenPages) {
    std::vector<ui::Control*> now;
    for (const auto& owned : form_.Controls())
        (deferHiddenPages && !owned->OnShownPage() ? deferred_ : now).push_back(owned.get());
    MakeBindings(now);
}

void FormView::MakeBindings(const std::vector<ui::Control*>& controls) {
    std::vector<ControlBinding*> made;
    for (ui::Control* c : controls) {
        // A page takes the widget its notebook made for it; the rest go into their parent's.
        QWidget* parent = c->kind() == ui::ControlKind::TabPage ? ContainerFor(c) : ContainerFor(c->parent());
        std::unique_ptr<ControlBinding> binding = MakeBinding(*this, *c, parent);
        QWidget* widget = binding->widget();
        Watch(widget);
        if (c->CanFocus() && !c->tabStop() && c->kind() != ui::ControlKind::TabPage)
            widget->setFocusPolicy(Qt::ClickFocus);
        controlOfWidget_[widget] = c;
        made.push_back(binding.get());
        bindings_[c] = std::move(binding);
    }
    // Qt's own chain follows the model's, for the focus moves Qt makes itself (a focused
    // widget hidden); Tab itself is the model's.
    std::vector<QWidget*> chain;
    for (ui::Control* c : form_.TabChain())
        if (QWidget* w = WidgetOf(*c)) chain.push_back(w);
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    for (ControlBinding* binding : made) binding->Sync();
}

void FormView::BuildDeferred() {
    QObject::disconnect(idle_);
    MakeBindings(std::exchange(deferred_, {}));
}

void FormView::BuildPage(const ui::Control& page) {
    for (const ui::Control* c : deferred_)
        for (const ui::Control* p = c; p; p = p->parent())
            if (p == &page) return BuildDeferred();
}

void FormView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The window is on the screen: the pages behind are made as soon as nothing else waits.
    if (!deferred_.empty() && !idle_)
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
            idle_ = connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &FormView::BuildDeferred);
}

void FormView::Watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool FormView::ShowFieldMenu(QObject* watched, const QContextMenuEvent& event, ui::Control& control) {
    QMenu* menu = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(watched)) {
        menu = line->createStandardContextMenu();
        // Its entries have no names: the one wired to the field's own undo is the undo entry (by
        // the old form of connection in some Qt versions, by the new in others).
        auto unwire = [line](QAction* action, void (QLineEdit::*slot)(), const char* signature) {
            const bool byMember = QObject::disconnect(action, &QAction::triggered, line, slot);
            const bool bySignature = QObject::disconnect(action, SIGNAL(triggered()), line, signature);
            return byMember || bySignature;
        };
        for (QAction* action : menu->actions()) {
            if (unwire(action, &QLineEdit::undo, SLOT(undo()))) undo = action;
            if (unwire(action, &QLineEdit::redo, SLOT(redo()))) redo = action;
        }
    } else if (auto* text = watched->parent() ? qobject_cast<QPlainTextEdit*>(watched->parent()) : nullptr;
               text && text->viewport() == watched) {
        menu = text->createStandardContextMenu(event.pos());
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QStringLiteral("edit-undo")) undo = action;
            if (action->objectName() == QStringLiteral("edit-redo")) redo = action;
        }
        for (QAction* action : {undo, redo}) {
            if (!action) continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::disconnect(action, SIGNAL(triggered()), nullptr, nullptr);
        }
    }
    if (!menu) return false;
    for (auto [action, isRedo] : {std::pair{undo, false}, std::pair{redo, true}}) {
        if (!action) continue;
        action->setEnabled(!form_.CanUndoStep || form_.CanUndoStep(isRedo));
        connect(action, &QAction::triggered, this,
                [this, &control, isRedo = isRedo] { form_.userUndo(&control, isRedo); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPos());
    return true;
}

QWidget* FormView::ContainerFor(const ui::Control* parent) const {
    if (!parent) return const_cast<FormView*>(this);
    if (parent->kind() == ui::ControlKind::TabPage)
        if (ControlBinding* notebook = BindingOf(*parent->parent()))
            if (QWidget* page = notebook->ContainerFor(*parent)) return page;
    return WidgetOf(*parent);
}

ControlBinding* FormView::BindingOf(const ui::Control& control) const {
    auto it = bindings_.find(&control);
    return it == bindings_.end() ? nullptr : it->second.get();
}

QWidget* FormView::WidgetOf(const ui::Control& control) const {
    ControlBinding* binding = BindingOf(control);
    return binding ? binding->widget() : nullptr;
}

QWidget* FormView::MouseAreaOf(const ui::Control& control) const {
    ControlBinding* binding = BindingOf(control);
    return binding ? binding->MouseArea() : nullptr;
}

ui::Control* FormView::ControlOf(QObject* object) const {
    for (QObject* o = object; o && o != this; o = o->parent()) {
        auto it = controlOfWidget_.find(o);
        if (it != controlOfWidget_.end() && it->second->kind() != ui::ControlKind::TabPage) return it->second;
    }
    return nullptr;
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded: {
            // Inner widgets made later (cell editors, viewports) are watched too.
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) static_cast<QWidget*>(child)->installEventFilter(this);
            break;
        }
        case QEvent::KeyPress: {
            // A key a child ignores travels up to its parents; it is the model's once. The
            // window's own focus widget counts, also while no window is active (a message box
            // just closed without a window manager to hand the activation back).
            auto* widget = static_cast<QWidget*>(watched);
            if (watched != widget->window()->focusWidget()) break;
            // An open drop-down list or menu keeps its keys.
            if (QApplication::activePopupWidget()) break;
            auto* key = static_cast<QKeyEvent*>(event);
            ui::Control* control = ControlOf(watched);
            if (control && control->undoByForm) {
                // Its typing is the form's newest step: the widget's own undo never runs.
                if (std::optional<bool> redo = UndoKeyOf(*key)) {
                    form_.userUndo(control, *redo);
                    return true;
                }
            } else if (FieldKeepsTheKey(watched, *key)) {
                break;
            }
            // The menu key and Shift+F10 open the control's pop-up menu as its right button does.
            if (control && IsMenuKey(*key))
                if (std::optional<QPoint> at = BindingOf(*control)->MenuPoint()) {
                    control->userMouseUp(ui::MouseButton::Right, ui::Point{at->x(), at->y()});
                    return true;
                }
            int code = VirtualKey(*key);
            if (code == 0) break;
            const ui::ShiftState shift = ShiftOf(key->modifiers());
            if (form_.userKeyDown(control, code, shift) || form_.userDialogKey(control, code, shift)) return true;
            break;
        }
        case QEvent::ContextMenu: {
            ui::Control* control = ControlOf(watched);
            if (control && control->undoByForm &&
                ShowFieldMenu(watched, *static_cast<QContextMenuEvent*>(event), *control))
                return true;
            break;
        }
        case QEvent::FocusIn: {
            ui::Control* control = ControlOf(watched);
            if (!control || syncingFocus_ || !control->CanFocus()) break;
            ui::Control* previous = form_.activeControl();
            if (!form_.FocusControl(*control) && previous) {
                // An exit handler kept the focus: put it back. A press moved it when the
                // reason is the mouse; the press itself is delivered right after this.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) droppedClick_ = control;
                Guard guard(syncingFocus_);
                if (QWidget* w = WidgetOf(*previous)) w->setFocus(Qt::OtherFocusReason);
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ui::Control* control = ControlOf(watched);
            // The press whose focus change was refused is no press of a button or check box.
            if (const ui::Control* dropped = std::exchange(droppedClick_, nullptr);
                dropped && dropped == control &&
                (control->kind() == ui::ControlKind::Button || control->kind() == ui::ControlKind::CheckBox))
                return true;
            // The right button never changes a list's selection.
            if (mouse->button() == Qt::RightButton && control && control->kind() == ui::ControlKind::ListBox)
                return true;
            // A grid's double click lands in its always-shown cell editor as often as on the
            // cells; it reaches the model once, from whichever widget gets it first.
            // A heading's double click is two clicks on the heading, no double click on a cell.
            const bool onHeading = qobject_cast<QHeaderView*>(watched->parent()) != nullptr;
            if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton && control &&
                control->kind() == ui::ControlKind::StringGrid && !onHeading &&
                mouse->timestamp() != lastGridDoubleClick_) {
                lastGridDoubleClick_ = mouse->timestamp();
                control->userDoubleClick();
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ui::Control* control = ControlOf(watched);
            ControlBinding* binding = control ? BindingOf(*control) : nullptr;
            if (!binding) break;
            std::optional<QPoint> at = binding->MousePoint(watched, mouse->position().toPoint());
            if (!at) break;
            control->userMouseUp(ButtonOf(mouse->button()), ui::Point{at->x(), at->y()});
            break;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormView::SyncForm() {
    QString title = FromCp932(form_.caption());
    if (!form_.captionPath().empty()) title += PathToQString(form_.captionPath());
    if (windowTitle() != title) setWindowTitle(title);
    // Qt takes a window's modality when it shows it, and lifts its block of the other windows
    // only when it hides a window that is still modal: set before showing, reset once hidden.
    const Qt::WindowModality modality = form_.modal() ? Qt::ApplicationModal : Qt::NonModal;
    if (form_.visible() && !isVisible() && windowModality() != modality) setWindowModality(modality);
    if (form_.visible() != isVisible()) setVisible(form_.visible());
    if (!isVisible() && windowModality() != modality) setWindowModality(modality);
    if (form_.frontRequests() != shownFrontRequests_) {
        shownFrontRequests_ = form_.frontRequests();
        if (isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
            raise();
            activateWindow();
        }
    }
    if (ui::Control* active = form_.activeControl()) {
        if (!BindingOf(*active)) BuildDeferred();  // the focus went to a page not made yet
        ControlBinding* binding = BindingOf(*active);
        QWidget* w = binding ? binding->FocusArea() : nullptr;
        if (w && !w->hasFocus() && !w->isAncestorOf(focusWidget())) {
            Guard guard(syncingFocus_);
            w->setFocus(Qt::OtherFocusReason);
        }
    }
    emit FormChanged();
}

void FormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model's controls follow their anchors; a form of fixed size ignores it.
    form_.userResize(width(), height());
}

void FormView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) form_.userActivate();
    // A window of fixed size stays at its size when the window manager is asked to maximise
    // it (a title's double click, a desktop's key): its controls do not grow with it.
    if (event->type() == QEvent::WindowStateChange && form_.borderStyle != ui::BorderStyle::Sizeable &&
        (windowState() & kGrown))
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~kGrown); }, Qt::QueuedConnection);
}

void FormView::closeEvent(QCloseEvent* event) {
    if (form_.visible()) form_.userClose();
    // A question answered Cancel keeps the window.
    if (form_.visible())
        event->ignore();
    else
        event->accept();
}

void FormView::dragEnterEvent(QDragEnterEvent* event) {
    if (form_.acceptDrops && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FormView::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(PathFromQString(url.toLocalFile()));
    event->acceptProposedAction();
    // Handled once the drop has returned, as a posted message is: the file manager that dragged
    // the files waits for the drop to end (Explorer's window hangs meanwhile), and an import
    // asks questions in dialogs of its own. The window comes to the front, where those are.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            activateWindow();
            raise();
            form_.userDropFiles(paths);
        },
        Qt::QueuedConnection);
}

}  // namespace kova::qt
