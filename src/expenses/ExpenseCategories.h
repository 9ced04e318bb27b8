/*
 * Declares the Expense Categories editor as a RecordEditor over the Expense_Category table.
 * Records are found by a key column, and the list has one column that takes the whole width ("*").
 * The named fields are set only in the constructor and are used by the hooks.
 */
#pragma once
// The Expense Categories window: the names, each with a note, under which expenses are filed.
#include "reference/RecordEditor.h"

namespace corvella {

class Label;
class TextArea;
class TextField;

class ExpenseCategories : public RecordEditor {
    Q_OBJECT
public:
    ExpenseCategories();
    QString className() const override { return QStringLiteral("ExpenseCategories"); }

protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("Expense_Category"); }
    // The list's name order comes only from this query, so a renamed row keeps its place until the
    // list is loaded again.
    QString listQuery() const override { return QStringLiteral("Select * from Expense_Category Order by Name"); }
    QString helpPage() const override { return QStringLiteral("expense-categories"); }
    IdPlace idPlace() const override { return IdPlace::KeyColumn; }
    QList<InUseGuard> inUseGuards() const override;
    int columnCount() const override { return 1; }
    void setUpList() override;
    QString defaultColumnWidths() const override { return QStringLiteral("*"); }
    void addListRow(const RecordSet& rs) override;
    QList<QWidget*> fieldControls() const override;
    QWidget* firstField() const override;
    void clearFields() override;
    void fillFields(const RecordSet& rs) override;
    DatabaseRecord newRecord() const override;
    QStringList newListRow() const override;
    bool checkFields() override;
    void writeFields(RecordSet& rs) override;
    void rewriteListRow(int row) override;

private:
    TextField* tfName;
    Label* lbName;
    Label* lbNotes;
    TextArea* taNotes;
};

} // namespace corvella
