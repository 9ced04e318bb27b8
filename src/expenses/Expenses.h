/*
 * Declares the Expenses editor, a RecordEditor over the Expense table with a four-column list
 * (date, name, category, amount) and a category popup. Beyond the hooks ExpenseCategories
 * overrides, it also overrides prepare, clearAfterLastDelete, afterNewSelected and
 * commitBeforeErrorTest. It has no in-use guard, so an expense is never blocked from deletion the
 * way a category is.
 */
#pragma once
// The Expenses window: the driver's expenses, each with a date, name, amount, category and note.
#include "reference/RecordEditor.h"

namespace corvella {

class Label;
class PopupMenu;
class TextArea;
class TextField;

class Expenses : public RecordEditor {
    Q_OBJECT
public:
    Expenses();
    QString className() const override { return QStringLiteral("Expenses"); }

    // Public so the constructor's connection to pmCategory's Change signal can call it.
    void pmCategory_Change();

protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("Expense"); }
    QString listQuery() const override;
    QString helpPage() const override { return QStringLiteral("expenses"); }
    IdPlace idPlace() const override { return IdPlace::KeyColumn; }
    int columnCount() const override { return 4; }
    void setUpList() override;
    // The widths go in list order: 80 for date, 100 for name, 75 for category and 70 for amount.
    QString defaultColumnWidths() const override { return QStringLiteral("80,100,75,70"); }
    void prepare() override;
    void addListRow(const RecordSet& rs) override;
    QList<QWidget*> fieldControls() const override;
    QWidget* firstField() const override;
    void clearFields() override;
    void clearAfterLastDelete() override;
    void fillFields(const RecordSet& rs) override;
    DatabaseRecord newRecord() const override;
    QStringList newListRow() const override;
    void afterNewSelected() override;
    bool checkFields() override;
    void writeFields(RecordSet& rs) override;
    bool commitBeforeErrorTest() const override { return true; }
    void rewriteListRow(int row) override;

private:
    TextField* tfDate;
    TextField* tfName;
    Label* lbDate;
    Label* lbName;
    Label* lbAmount;
    TextField* tfAmount;
    Label* lbNotes;
    TextArea* taNotes;
    Label* lbCategory;
    PopupMenu* pmCategory;
};

} // namespace corvella
