/*
 * Data-aware Qt widgets that show one field of a data source's current record and write the user's
 * changes back into it. Each widget owns a FieldDataLink, which listens to the source's
 * dataChanged, stateChanged, updateRecord and dataSetChanged signals and calls the widget's
 * OnDataChange, OnStateChange and OnUpdateData callbacks. A widget's refresh() reloads the field
 * into the control unless the link's Modified flag says the control holds text not yet written.
 * Typing or picking first calls Edit() to put the dataset into editing, then Write() stores the
 * value through the field while the link ignores the echo. Text boxes write pending text on
 * leaving or when the source signals updateRecord; combo, check and radio controls write as soon
 * as a pick is made.
 */
#include "DBControls.h"

#include "platform/core/Exception.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>

namespace dataset {

namespace {

// Keys that change text (as opposed to moving or leaving).
bool changesText(QKeyEvent* e) {
    // Backspace and Delete always count as changes; Return, Enter, Tab, Backtab and Escape never
    // do, so those keys never start editing the dataset.
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    // Paste and Cut are tested before the modifier check because their shortcuts carry Control;
    // any other Control or Alt chord is a command, not text.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // Otherwise a key counts only when its first character is printable: 'a' does, an arrow key,
    // whose text is empty, does not.
    return !e->text().isEmpty() && e->text()[0].isPrint();
}

// Used for CharCase only when the box has no mask; Normal returns the text unchanged.
QString applyCase(const QString& s, CharCase c) {
    switch (c) {
    case CharCase::Upper: return s.toUpper();
    case CharCase::Lower: return s.toLower();
    default: return s;
    }
}

} // namespace

// ---------------------------------------------------------------- FieldDataLink

FieldDataLink::FieldDataLink(QObject* parent) : QObject(parent) {}

void FieldDataLink::SetDataSource(DataSource* source) {
    // Setting the same source again does nothing; otherwise the old source's connections to this
    // link are dropped first, so no callback fires twice.
    if (source_ == source) return;
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &DataSource::dataChanged, this, [this](Field* f) {
            if (updating_) return;
            // A change to another field is ignored, while a null field means the whole record
            // changed; the echo of this link's own Write is skipped through updating_.
            if (f && f != GetField()) return;
            Modified = false;
            if (OnDataChange) OnDataChange();
        });
        connect(source, &DataSource::stateChanged, this, [this] {
            // Once the dataset leaves editing (post or cancel), unwritten control text is dropped
            // so the next refresh shows the stored value.
            if (!Editing()) Modified = false;
            if (OnStateChange) OnStateChange();
        });
        connect(source, &DataSource::updateRecord, this, [this] {
            // Sent before a post; only a control holding pending text writes it.
            if (Modified && OnUpdateData) OnUpdateData();
        });
        connect(source, &DataSource::dataSetChanged, this, [this] {
            Modified = false;
            if (OnStateChange) OnStateChange();
            if (OnDataChange) OnDataChange();
        });
    }
    // Whatever the new source is, the control is reset and redrawn at once.
    Modified = false;
    if (OnStateChange) OnStateChange();
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::SetFieldName(const QString& name) {
    fieldName_ = name;
    // A new field name drops any pending text and redraws, just as a new source does.
    Modified = false;
    if (OnStateChange) OnStateChange();
    if (OnDataChange) OnDataChange();
}

Field* FieldDataLink::GetField() const {
    DataSet* ds = GetDataSet();
    // The lookup by name runs on every call, so it yields null while the dataset is closed, the
    // field is absent or the name is empty; every caller must cope with null.
    if (!ds || !ds->Active() || fieldName_.isEmpty()) return nullptr;
    return ds->FindField(fieldName_);
}

bool FieldDataLink::Active() const { return GetField() != nullptr; }

bool FieldDataLink::Editing() const {
    DataSet* ds = GetDataSet();
    return ds && ds->IsEditing();
}

bool FieldDataLink::CanEdit() const {
    Field* f = GetField();
    // The field must exist, be writable and be of Data kind. An editing dataset then allows the
    // change; a browsing one allows it only with the source's AutoEdit on and CanModify true.
    if (!f || f->ReadOnly || f->Kind() != FieldKind::Data) return false;
    if (Editing()) return true;
    DataSet* ds = GetDataSet();
    return source_->AutoEdit && ds->CanModify();
}

bool FieldDataLink::Edit() {
    if (!CanEdit()) return false;
    if (!Editing()) GetDataSet()->Edit();
    // Returns whether the dataset actually ended up editing; callers treat a dataset left browsing
    // as a refusal.
    return Editing();
}

void FieldDataLink::Write(const std::function<void(Field&)>& write) {
    Field* f = GetField();
    if (!f) return;
    // updating_ stays set during the write so the dataChanged it causes does not reload this
    // control. It is reset on both exits, but Modified is cleared only on success, so a rejected
    // value stays pending in the control.
    updating_ = true;
    try {
        write(*f);
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
    Modified = false;
}

// ---------------------------------------------------------------- DBEdit

namespace {
class MaskStartOnClick : public QObject {
public:
    // The filter is parented to the edit, so it lives exactly as long as the box.
    explicit MaskStartOnClick(QLineEdit* edit) : QObject(edit) { edit->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            auto* edit = static_cast<QLineEdit*>(o);
            const QString t = edit->text();
            // The cursor goes to position 0 only on a left-button release, with a mask set,
            // nothing selected and no letter or digit in the text; otherwise Qt's click position
            // stands.
            if (!edit->inputMask().isEmpty() && !edit->hasSelectedText() &&
                std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                edit->setCursorPosition(0);
        }
        // Returning false lets the line edit handle the release as usual.
        return false;
    }
};
} // namespace

void StartEmptyMaskAtFirstPosition(QLineEdit* edit) { new MaskStartOnClick(edit); }

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    StartEmptyMaskAtFirstPosition(this);
    link_.OnDataChange = [this] { refresh(); };
    link_.OnStateChange = [this] { refresh(); };
    link_.OnUpdateData = [this] { UpdateRecord(); };
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (settingText_) return;
        // Case is applied here only when there is no mask, since a masked box gets its case from
        // the '>' or '<' prefix added in applyMask. The cursor is put back because setText moves
        // it to the end.
        if (charCase_ != CharCase::Normal && mask_.isEmpty()) {
            const QString t = applyCase(text, charCase_);
            if (t != text) {
                const int pos = cursorPosition();
                settingText_ = true;
                setText(t);
                setCursorPosition(pos);
                settingText_ = false;
            }
        }
        // Any user edit marks the text pending, which stops refresh from overwriting it.
        link_.Modified = true;
    });
    // The box starts read-only until refresh finds an editable field.
    setReadOnly(true);
}

void DBEdit::applyMask() {
    Field* f = link_.GetField();
    const QString spec = !ownMask_.isEmpty() ? ownMask_ : (f ? f->EditMask : QString());
    // The box's own mask wins over the field's EditMask; parsing and setInputMask run only when
    // the chosen spec differs from the last one applied.
    if (spec == appliedMask_) return;
    appliedMask_ = spec;
    mask_ = EditMask::parse(spec);
    QString q = mask_.qtInputMask();
    // Qt's '>' and '<' mask prefixes force upper or lower case for every following character, so
    // CharCase still works under a mask.
    if (charCase_ == CharCase::Upper && !q.isEmpty() && !q.startsWith(QLatin1Char('>'))) q.prepend(QLatin1Char('>'));
    if (charCase_ == CharCase::Lower && !q.isEmpty() && !q.startsWith(QLatin1Char('<'))) q.prepend(QLatin1Char('<'));
    // setInputMask rewrites the text, so the change is flagged as programmatic.
    settingText_ = true;
    setInputMask(q);
    settingText_ = false;
}

void DBEdit::updateReadOnly() {
    setReadOnly(ReadOnlyControl || !link_.CanEdit());
}

void DBEdit::refresh() {
    Field* f = link_.GetField();
    applyMask();
    updateReadOnly();
    // Mask and read-only state are updated even while text is pending; only the text itself is
    // kept.
    if (link_.Modified) return;
    QString text;
    // While editing, focused or masked, the raw Text is shown so the user edits the stored form;
    // otherwise the formatted DisplayText.
    if (f) text = (link_.Editing() || hasFocus() || !mask_.isEmpty()) ? f->Text() : f->DisplayText();
    settingText_ = true;
    if (!mask_.isEmpty()) {
        // Fill the mask positions from the stored text.
        const QString lits = mask_.literals();
        // literals() has one entry per mask position, null where the user types. For positions
        // _,_,'/',_,_ and stored '1205' without literals, the display is '12/05'; with
        // storeLiterals, stored '12/05' has its '/' skipped at the literal position. Missing or
        // space characters show as the mask's blank.
        QString display;
        int src = 0;
        for (int i = 0; i < lits.size(); ++i) {
            if (!lits[i].isNull()) {
                display += lits[i];
                if (mask_.storeLiterals && src < text.size()) ++src;
            } else {
                QChar c = src < text.size() ? text[src++] : QLatin1Char(' ');
                display += c == QLatin1Char(' ') ? mask_.blank : c;
            }
        }
        setText(display);
    } else {
        // Without a mask, a string field of positive size caps input at that size; otherwise the
        // cap is 32767.
        if (f && f->DataType() == FieldType::String && f->Size() > 0) setMaxLength(f->Size());
        else setMaxLength(32767);
        setText(text);
    }
    // With the cursor at 0 and Modified cleared, the box mirrors the field exactly.
    setCursorPosition(0);
    settingText_ = false;
    link_.Modified = false;
}

QString DBEdit::storedText() const {
    return mask_.isEmpty() ? text() : mask_.valueFromDisplay(displayText());
}

void DBEdit::checkDateOrTime(const Field& f, const QString& value) const {
    if (value.isEmpty() || !(mask_.isTimeMask() || mask_.isDateMask())) return;
    // The text as shown, literals included, whatever the mask stores.
    EditMask shown = mask_;
    // Forcing storeLiterals on a copy keeps the ':' and '/' separators in place, so the patterns
    // below can check each position.
    shown.storeLiterals = true;
    const QString text = shown.valueFromDisplay(displayText());
    // Every part filled: an hour, day or month may lack its leading zero,
    // minutes and seconds may not, and a year has two or four digits. A
    // half-typed box is refused rather than stored as " 3:00:0".
    static const QRegularExpression time2(QStringLiteral("^[ \\d]\\d:\\d\\d$"));
    static const QRegularExpression time3(QStringLiteral("^[ \\d]\\d:\\d\\d:\\d\\d$"));
    static const QRegularExpression date2(QStringLiteral("^[ \\d]\\d/[ \\d]\\d/\\d\\d$"));
    static const QRegularExpression date4(QStringLiteral("^[ \\d]\\d/[ \\d]\\d/(\\d\\d|\\d\\d\\d\\d)$"));
    // Mask length picks the pattern: 5 means hh:mm and any other time length hh:mm:ss; 8 means a
    // two-digit year, otherwise two or four digits. ' 3:00:0' fails time3 because seconds need two
    // digits.
    const int length = mask_.length();
    if (mask_.isTimeMask()) {
        if (!(length == 5 ? time2 : time3).match(text).hasMatch())
            throw clip::EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
        // For a string field the conversion runs only so that it can throw on text the pattern
        // lets through; its result is discarded.
        if (f.DataType() == FieldType::String) StrToTime(text);
    } else {
        if (!(length == 8 ? date2 : date4).match(text).hasMatch())
            throw clip::EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
        if (f.DataType() == FieldType::String) StrToDate(text);
    }
}

void DBEdit::UpdateRecord() {
    // The check throws before Write, so on refusal the field stays untouched and the text stays
    // pending.
    if (!link_.Modified) return;
    Field* f = link_.GetField();
    if (!f) return;
    const QString value = storedText();
    // A date or time box must hold a whole date or time (or nothing).
    checkDateOrTime(*f, value);
    link_.Write([&](Field& fld) { fld.SetAsString(value); });
    // Redrawing from the field shows the value in the form the field stored it.
    refresh();
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    // Escape with pending text reverts to the field's value before Qt sees the key.
    if (e->key() == Qt::Key_Escape && link_.Modified) {
        link_.Modified = false;
        refresh();
    }
    if (changesText(e) && !ReadOnlyControl && !link_.Editing() && link_.CanEdit()) {
        // Cursor and selection are saved because switching to edit can trigger refresh, which
        // resets the text and moves the cursor to 0; they are restored before Qt applies the key.
        // selectionStart is -1 when nothing is selected.
        const int pos = cursorPosition(), start = selectionStart(), len = selectedText().size();
        link_.Edit();
        updateReadOnly();
        if (start >= 0) setSelection(start, int(len));
        else setCursorPosition(pos);
    }
    QLineEdit::keyPressEvent(e);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* e) {
    // Input-method composition also starts editing, since it bypasses the key test above.
    if (!ReadOnlyControl && !link_.Editing() && link_.CanEdit()) link_.Edit();
    QLineEdit::inputMethodEvent(e);
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Refreshing on focus-in swaps DisplayText for the editable Text; pending text is left alone.
    if (!link_.Modified) refresh();
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Pending text is written only while the dataset is still editing; with nothing pending,
    // refresh returns to DisplayText.
    if (link_.Modified && link_.Editing()) UpdateRecord();
    else if (!link_.Modified) refresh();
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    link_.OnDataChange = [this] { refresh(); };
    // A state change updates only the read-only flag; the text is redrawn on data changes.
    link_.OnStateChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] { UpdateRecord(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, hence the settingText_ guard.
        if (!settingText_) link_.Modified = true;
    });
    setReadOnly(true);
}

void DBMemo::updateReadOnly() { setReadOnly(ReadOnlyControl || !link_.CanEdit()); }

void DBMemo::refresh() {
    updateReadOnly();
    if (link_.Modified) return;
    Field* f = link_.GetField();
    settingText_ = true;
    QString text = f ? f->AsString() : QString();
    // Stored line breaks are CRLF and the editor uses '\n'; UpdateRecord converts back, so
    // 'a\r\nb' shows as two lines and is written back as 'a\r\nb'.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(text);
    settingText_ = false;
    link_.Modified = false;
}

void DBMemo::UpdateRecord() {
    if (!link_.Modified || !link_.GetField()) return;
    QString text = toPlainText();
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    link_.Write([&](Field& f) { f.SetAsString(text); });
}

void DBMemo::keyPressEvent(QKeyEvent* e) {
    // Return and Enter insert a line here, so unlike in changesText they also start editing.
    if (changesText(e) || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!ReadOnlyControl && !link_.Editing() && link_.CanEdit()) {
            const QTextCursor cursor = textCursor();
            link_.Edit();
            updateReadOnly();
            // Keeps the caret where the user typed across the switch to editing.
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
    // Pasted or dropped text starts editing first as well.
    if (!ReadOnlyControl && !link_.Editing() && link_.CanEdit()) link_.Edit();
    QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (link_.Modified && link_.Editing()) UpdateRecord();
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
    link_.OnDataChange = [this] { refresh(); };
    link_.OnStateChange = [this] { refresh(); };
    link_.OnUpdateData = [this] { UpdateRecord(); };
    // activated fires only for user picks; editTextChanged marks text pending only in the editable
    // DropDown style.
    connect(this, &QComboBox::activated, this, [this](int i) { picked(i); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!settingText_ && style_ == DropDown) link_.Modified = true;
    });
}

void DBComboBox::SetStyle(Style s) {
    style_ = s;
    settingText_ = true;
    // setEditable creates or removes the line edit and can change the edit text, hence the guard.
    setEditable(s == DropDown);
    settingText_ = false;
    refresh();
}

void DBComboBox::SetItems(const QStringList& items) {
    settingText_ = true;
    // Replacing the items changes the current entry; after the guarded change, refresh reselects
    // the field's value.
    clear();
    addItems(items);
    settingText_ = false;
    refresh();
}

void DBComboBox::refresh() {
    // Only the editable style has a line edit to lock; the list style is held back by allowChange
    // instead.
    if (lineEdit()) lineEdit()->setReadOnly(ReadOnlyControl || !link_.CanEdit());
    if (link_.Modified) return;
    Field* f = link_.GetField();
    const QString v = f ? f->AsString() : QString();
    settingText_ = true;
    // The match is exact and case-sensitive. A value missing from the list gives -1 and shows no
    // item, while the editable style still shows the text.
    const int i = findText(v, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(i);
    if (isEditable()) setEditText(v);
    settingText_ = false;
}

bool DBComboBox::allowChange() {
    if (ReadOnlyControl) return false;
    if (link_.Editing()) return link_.CanEdit();
    // While browsing this tries to start editing, so a click or key press on the box can begin an
    // edit.
    return link_.Edit();
}

void DBComboBox::picked(int index) {
    if (settingText_) return;
    // A refused pick snaps back to the field's value.
    if (!allowChange()) { refresh(); return; }
    const QString v = index >= 0 ? itemText(index) : QString();
    link_.Write([&](Field& f) { f.SetAsString(v); });
}

void DBComboBox::UpdateRecord() {
    // Only the editable style has typed text to write; list picks were already written in picked.
    if (!link_.Modified || style_ != DropDown) return;
    const QString v = currentText();
    link_.Write([&](Field& f) { f.SetAsString(v); });
}

void DBComboBox::mousePressEvent(QMouseEvent* e) {
    if (!allowChange()) { e->ignore(); return; }
    QComboBox::mousePressEvent(e);
}

void DBComboBox::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const bool nav = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter ||
                     k == Qt::Key_Escape || k == Qt::Key_F2 || k == Qt::Key_F3 || k == Qt::Key_F4 ||
                     k == Qt::Key_F5 || k == Qt::Key_F6;
    // Navigation and function keys pass through even when the field cannot change, so focus moves
    // and shortcuts keep working.
    if (!nav && !allowChange()) { e->ignore(); return; }
    QComboBox::keyPressEvent(e);
}

// Ignoring the wheel means scrolling over the box never changes the field.
void DBComboBox::wheelEvent(QWheelEvent* e) { e->ignore(); }

void DBComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    if (link_.Modified && link_.Editing()) UpdateRecord();
}

// ---------------------------------------------------------------- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    link_.OnDataChange = [this] { refresh(); };
    link_.OnStateChange = [this] { refresh(); };
    // There is no OnUpdateData: every pick is written at once.
    connect(this, &QComboBox::activated, this, [this](int i) { apply(i); });
}

void DBLookupComboBox::SetListSource(DataSource* source) {
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = source;
    if (source) {
        connect(source, &DataSource::dataChanged, this, [this](Field*) {
            // List changes trigger a reload, except those made while this box is updating, such as
            // its own Locate.
            if (!updating_) reload();
        });
        connect(source, &DataSource::dataSetChanged, this, [this] { reload(); });
    }
    // ~0 marks the version as unknown, forcing reload to rebuild the items.
    listVersion_ = ~0ull;
    reload();
}

void DBLookupComboBox::reload() {
    DataSet* ds = list_ ? list_->GetDataSet() : nullptr;
    // The rebuild is skipped while the same dataset is still at the same Version.
    if (ds == listDataSet_ && ds && ds->Version() == listVersion_) return;
    listDataSet_ = ds;
    updating_ = true;
    clear();
    if (ds && ds->Active() && !keyField_.isEmpty() && !listField_.isEmpty()) {
        // Every row is fetched so the items cover the whole list; each item shows the list field's
        // display text and carries the key as its data.
        ds->FetchAll();
        Field* key = ds->FindField(keyField_);
        Field* shown = ds->FindField(listField_);
        if (key && shown)
            for (int r = 0; r < ds->BufferedCount(); ++r) addItem(ds->DisplayTextAt(r, shown), ds->ValueAt(r, key));
    }
    listVersion_ = ds ? ds->Version() : ~0ull;
    // updating_ is cleared before refresh, which returns at once while it is set.
    updating_ = false;
    refresh();
}

QVariant DBLookupComboBox::KeyValue() const {
    Field* f = link_.GetField();
    return f ? f->Value() : QVariant();
}

void DBLookupComboBox::refresh() {
    if (updating_) return;
    DataSet* ds = list_ ? list_->GetDataSet() : nullptr;
    // A stale list is rebuilt first, and reload ends by calling refresh again.
    if (ds && (ds != listDataSet_ || ds->Version() != listVersion_)) { reload(); return; }
    Field* f = link_.GetField();
    const QVariant key = f ? f->Value() : QVariant();
    int found = -1;
    // Keys are compared as strings, so an integer 5 and a string '5' match; a null key shows no
    // item.
    if (!key.isNull())
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toString() == key.toString()) { found = i; break; }
    updating_ = true;
    setCurrentIndex(found);
    // The list's cursor follows the shown key.
    if (found >= 0 && ds && ds->Active() && !ds->IsEditing()) {
        Field* kf = ds->FindField(keyField_);
        if (kf && kf->Value().toString() != key.toString()) {
            try {
                ds->Locate(keyField_, key);
            } catch (...) {
                updating_ = false;
                throw;
            }
        }
    }
    // The version is stored after Locate, so a version change caused by that move does not make
    // the next refresh reload.
    listVersion_ = ds ? ds->Version() : ~0ull;
    updating_ = false;
}

bool DBLookupComboBox::allowChange() {
    // Unlike the plain combo, a disabled box also refuses changes.
    if (ReadOnlyControl || !isEnabled()) return false;
    if (link_.Editing()) return link_.CanEdit();
    return link_.Edit();
}

void DBLookupComboBox::apply(int index) {
    if (updating_) return;
    if (!allowChange()) { refresh(); return; }
    // Index -1 writes a null key.
    const QVariant key = index >= 0 ? itemData(index) : QVariant();
    link_.Write([&](Field& f) { f.SetValue(key); });
    refresh();
}

void DBLookupComboBox::showPopup() {
    // The index at opening is kept so hidePopup can tell whether the user changed it.
    popupStart_ = currentIndex();
    QComboBox::showPopup();
}

void DBLookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    // The pick is written before the close-up handler runs.
    const int now = currentIndex();
    // Inside the box's own update the index change is not treated as a pick.
    if (now != popupStart_ && !updating_) {
        if (allowChange()) {
            const QVariant key = now >= 0 ? itemData(now) : QVariant();
            link_.Write([&](Field& f) { f.SetValue(key); });
        }
        refresh();
    }
    const bool escolhido = now != popupStart_;
    popupStart_ = currentIndex();
    // The list view closes the list before it hands over the item picked
    // with the mouse or Enter: then the handler runs once that has been
    // written, and only once however often the list is hidden meanwhile.
    static const char* const kPendente = "closeUpPending";
    if (!OnCloseUp || property(kPendente).toBool()) return;
    if (escolhido) {
        OnCloseUp(*this);
        return;
    }
    setProperty(kPendente, true);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before the handler runs, so a handler that reopens and closes
            // the list can queue again.
            setProperty(kPendente, false);
            if (OnCloseUp) OnCloseUp(*this);
        },
        Qt::QueuedConnection);
}

void DBLookupComboBox::mousePressEvent(QMouseEvent* e) {
    if (!allowChange()) { e->ignore(); return; }
    QComboBox::mousePressEvent(e);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const bool nav = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter ||
                     k == Qt::Key_Escape || (k >= Qt::Key_F1 && k <= Qt::Key_F12);
    if (!nav && !allowChange()) { e->ignore(); return; }
    QComboBox::keyPressEvent(e);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* e) { e->ignore(); }

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {
    // Tristate, so a null or unmatched value can show as partially checked.
    setTristate(true);
    link_.OnDataChange = [this] { refresh(); };
    link_.OnStateChange = [this] { refresh(); };
}

void DBCheckBox::refresh() {
    Field* f = link_.GetField();
    Qt::CheckState s = Qt::PartiallyChecked;
    if (f && !f->IsNull()) {
        const QString v = f->AsString();
        // Comparison ignores case: with ValueChecked 'Y', a stored 'y' ticks the box.
        if (v.compare(ValueChecked, Qt::CaseInsensitive) == 0) s = Qt::Checked;
        else if (v.compare(ValueUnchecked, Qt::CaseInsensitive) == 0) s = Qt::Unchecked;
    }
    // Signals are blocked so showing the value notifies no listeners.
    const bool b = blockSignals(true);
    setCheckState(s);
    blockSignals(b);
}

void DBCheckBox::nextCheckState() {
    if (ReadOnlyControl || !(link_.Editing() ? link_.CanEdit() : link_.Edit())) { refresh(); return; }
    // A click never reaches the grey state: grey or cleared writes ValueChecked, ticked writes
    // ValueUnchecked.
    const bool tick = checkState() != Qt::Checked;
    link_.Write([&](Field& f) { f.SetAsString(tick ? ValueChecked : ValueUnchecked); });
    refresh();
}

// ---------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent) {
    group_ = new QButtonGroup(this);
    // Button ids equal item indexes, so checkedId gives ItemIndex.
    group_->setExclusive(true);
    grid_ = new QGridLayout(this);
    link_.OnDataChange = [this] { refresh(); };
    link_.OnStateChange = [this] { refresh(); };
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { clicked(id); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // OnExit fires when focus moves from the group or a child to a widget outside it, or to
        // none.
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (inside(old) && !inside(now) && OnExit) OnExit(*this);
    });
}

void DBRadioGroup::SetItems(const QStringList& items, const QStringList& values) {
    items_ = items;
    values_ = values;
    // Old buttons are removed from the group and deleted before the new ones are made.
    for (QRadioButton* b : buttons_) { group_->removeButton(b); delete b; }
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        group_->addButton(b, i);
        buttons_ << b;
    }
    layoutButtons();
    refresh();
}

void DBRadioGroup::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    layoutButtons();
}

void DBRadioGroup::layoutButtons() {
    const int n = int(buttons_.size());
    // Buttons fill column by column with rows = ceil(n / columns): 5 items in 2 columns give 3
    // rows, items 0-2 in column 0 and 3-4 in column 1. rows is 0 only with no buttons.
    const int rows = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) grid_->addWidget(buttons_[i], rows ? i % rows : 0, rows ? i / rows : 0);
}

QRadioButton* DBRadioGroup::Button(int index) const { return buttons_.value(index); }

int DBRadioGroup::ItemIndex() const { return group_->checkedId(); }

void DBRadioGroup::showIndex(int index) {
    // Exclusivity is lifted so index -1 can uncheck every button, which an exclusive group does
    // not allow; blocked signals report no click.
    group_->setExclusive(false);
    for (int i = 0; i < buttons_.size(); ++i) {
        const bool b = buttons_[i]->blockSignals(true);
        buttons_[i]->setChecked(i == index);
        buttons_[i]->blockSignals(b);
    }
    group_->setExclusive(true);
}

void DBRadioGroup::refresh() {
    Field* f = link_.GetField();
    int index = -1;
    if (f && !f->IsNull()) {
        const QString v = f->AsString();
        // Values are matched when given, captions otherwise; the match is exact and
        // case-sensitive.
        const QStringList& keys = values_.isEmpty() ? items_ : values_;
        index = int(keys.indexOf(v));
    }
    showIndex(index);
}

void DBRadioGroup::SetItemIndex(int index) {
    const QStringList& keys = values_.isEmpty() ? items_ : values_;
    link_.Write([&](Field& f) {
        // An index out of range clears the field to null.
        if (index < 0 || index >= keys.size()) f.Clear();
        else f.SetAsString(keys[index]);
    });
    refresh();
}

void DBRadioGroup::clicked(int index) {
    // A refused click redraws to undo the checked button; OnChange runs only after a write.
    if (ReadOnlyControl || !(link_.Editing() ? link_.CanEdit() : link_.Edit())) { refresh(); return; }
    SetItemIndex(index);
    if (OnChange) OnChange(*this);
}

// ---------------------------------------------------------------- DBImage

DBImage::DBImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    link_.OnDataChange = [this] { refresh(); };
    link_.OnStateChange = [this] { refresh(); };
}

void DBImage::refresh() {
    Field* f = link_.GetField();
    original_ = QPixmap();
    // Bytes that do not decode as an image leave the picture null, so the label shows nothing.
    if (f && !f->IsNull()) original_.loadFromData(f->AsBytes());
    if (original_.isNull()) { setPixmap(QPixmap()); return; }
    // Stretch scales to the label size, ignoring aspect ratio; a zero-sized label shows the
    // picture unscaled.
    setPixmap(Stretch && width() > 0 && height() > 0
                  ? original_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  : original_);
}

void DBImage::LoadPicture(const QByteArray& bytes) {
    // Empty bytes store null, removing the picture.
    link_.Write([&](Field& f) { f.SetValue(bytes.isEmpty() ? QVariant() : QVariant(bytes)); });
    refresh();
}

void DBImage::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    // Each resize scales from the unscaled original_, not from an already scaled copy.
    if (!original_.isNull() && Stretch) setPixmap(original_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace dataset
