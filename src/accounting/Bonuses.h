/*
 * Declares the Bonuses editor: it adds its own name and reconciled controls beside the inherited
 * date, app, amount and notes, and overrides the editor hooks to list, load, write and clear Bonus
 * rows.
 */
#pragma once
// The Bonuses window: money an app pays besides delivery pay, one row per bonus with its
// date, name, app, amount, reconciled flag and notes.
#include "accounting/AppRecordEditor.h"

class QCheckBox;

namespace corvella {

class Label;
class TextField;

class Bonuses : public AppRecordEditor {
    Q_OBJECT
public:
    Bonuses();
    QString className() const override { return QStringLiteral("Bonuses"); }

    void pmApp_Change();

protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("Bonus"); }
    QString helpPage() const override { return QStringLiteral("bonuses"); }
    // Five list columns: date, name, app, amount and reconciled flag, in the order setUpList heads
    // them.
    int columnCount() const override { return 5; }
    void setUpList() override;
    // One default width for each of the five columns, in heading order.
    QString defaultColumnWidths() const override { return QStringLiteral("80,146,80,60,51"); }
    void prepare() override;
    void addListRow(const RecordSet& rs) override;
    QList<QWidget*> fieldControls() const override;
    QList<QWidget*> tabFields() const override;
    QWidget* firstField() const override;
    void clearAfterLastDelete() override;
    void fillFields(const RecordSet& rs) override;
    void clearMissingRecord() override;
    DatabaseRecord newRecord() const override;
    QStringList newListRow() const override;
    void writeFields(RecordSet& rs) override;
    void rewriteListRow(int row) override;

private:
    Label* lbDate;
    Label* lbName;
    TextField* tfName;
    Label* lbMonthlyApp;
    Label* lbAmount;
    QCheckBox* boxRecon;
    Label* lbNotes;
};

} // namespace corvella
