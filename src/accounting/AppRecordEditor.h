#pragma once
// The record editor of a table whose rows each belong to an app (Bonuses, Deposits): the
// app is chosen in the popup pmApp, and each row has a date, an amount and notes.
#include "platform/Typed.h"
#include "reference/RecordEditor.h"

namespace corvella {

class PopupMenu;
class TextArea;
class TextField;

class AppRecordEditor : public RecordEditor {
    Q_OBJECT
public:
    explicit AppRecordEditor(QWidget* parent = nullptr) : RecordEditor(parent) {}

protected:
    // Every row in date order with its app's name as AppName (empty when the app is missing).
    QString listQuery() const override;
    // No row selected: today's date, no amount or notes; the other fields keep what they show.
    void clearFields() override;
    // Delete emptied the list: the shared fields are emptied (the window's other fields keep
    // what they show).
    void clearAfterLastDelete() override { clearAppFields(); }
    // An app chosen, then a date (a real day in the records' range), then an amount (a
    // number, its sign kept).
    bool checkFields() override;
    // The typed amount, once checkFields has accepted it.
    double amount() const;
    static const NumberField kAmountField;

    // No date, amount or notes, and no app (a change of the popup runs its handler).
    void clearAppFields();

    // Fills pmApp with every app in list order and selects none. Without a result (no
    // connection) the popup stays empty; when appsRequired, that ends Open in its catch-all.
    void fillApps(bool appsRequired);
    // Selects the app of the loaded row. A row whose app is unknown shows none, so that a
    // save asks for one rather than writing the app of the record shown before.
    void showApp(const RecordSet& rs);
    // The ID of the chosen app, as text.
    QString appTag() const;

    TextField* tfDate = nullptr;
    PopupMenu* pmApp = nullptr;
    TextField* tfAmount = nullptr;
    TextArea* taNotes = nullptr;
};

} // namespace corvella
