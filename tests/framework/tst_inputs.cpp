
/*
 * Checks number entry and the filling of combo boxes. The validator is called directly with whole
 * texts and also through a QLineEdit, where keys, pasted text and input method commits have to end
 * in the same verdicts. The combo tests each start their own TestEnv, write a few rows and compare
 * the resulting items. Messages to the user are collected by a ScriptedPrompt, so a test can tell
 * a silent refusal from an announced one.
 */
#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "framework/ComboFillers.h"
#include "framework/DecimalValidator.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// A slot ending in _data supplies the rows for the slot of the same name, which Qt Test then runs
// once per row.
class InputsTest : public QObject {
    Q_OBJECT
private slots:
    void validatorJudgesWholeText_data();
    void validatorJudgesWholeText();
    void editKeepsOnlyValidInput();
    void quantityVariant();
    void fullWidthBecomesAscii();
    void refusalNamesWhatWasTyped();
    void signedVariant();
    void warehouseAndAccountCombos();
    void distinctValues();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
};

// Each row is a complete text with the verdict expected from a default validator: unsigned, two
// decimals, twelve digits before the point.
void InputsTest::validatorJudgesWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    // The states are stored as int so that they can go into an int column without registering the
    // enum as a metatype.
    const int ok = QValidator::Acceptable, mid = QValidator::Intermediate, bad = QValidator::Invalid;
    QTest::newRow("empty reads as 0") << "" << ok;
    QTest::newRow("whole") << "12" << ok;
    QTest::newRow("trailing point") << "12." << ok;
    QTest::newRow("two decimals") << "12.34" << ok;
    QTest::newRow("leading point") << ".5" << ok;
    // Not acceptable as a number, but it must not be refused either, or .5 could not be typed.
    QTest::newRow("lone point") << "." << mid;
    QTest::newRow("three decimals") << "12.345" << bad;
    QTest::newRow("second point") << "1.2." << bad;
    QTest::newRow("minus") << "-1" << bad;
    QTest::newRow("plus") << "+1" << bad;
    QTest::newRow("letters") << "abc" << bad;
    QTest::newRow("exponent") << "1e5" << bad;
    QTest::newRow("grouping") << "1,234" << bad;
    // Full-width digits and point count as their ASCII forms, so the decimal limit applies to them
    // as well.
    QTest::newRow("full-width digits") << "１２．５" << ok;
    QTest::newRow("full-width, three decimals") << "１．２３４" << bad;
    QTest::newRow("unit") << "100元" << bad;
    QTest::newRow("yuan sign") << "¥100" << bad;
    QTest::newRow("blank inside") << "1 000" << bad;
    // Unicode classes this character as a digit, so a check by QChar::isDigit alone would let it
    // through.
    QTest::newRow("arabic-indic digits") << QString(QChar(0x0661)) << bad;
    // Appended as a QChar, because a C string literal would end at the zero character.
    QTest::newRow("nul") << QString("1") + QChar(0) << bad;
    QTest::newRow("quote") << "1'" << bad;
    QTest::newRow("percent") << "5%" << bad;
    QTest::newRow("twelve digits") << "999999999999.99" << ok;
    QTest::newRow("thirteen digits") << "1000000000000" << bad;
    QTest::newRow("very long") << QString(10000, QLatin1Char('9')) << bad;
}

// validate takes both arguments by reference and may rewrite them, so it gets local variables. The
// caret is put at the end, as after typing.
void InputsTest::validatorJudgesWholeText()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    DecimalValidator v;
    int pos = int(text.size());
    QCOMPARE(int(v.validate(text, pos)), state);
}

// A QLineEdit asks its validator about the text an edit would produce and drops the edit when the
// answer is Invalid. The same key can thus be taken or refused depending on the caret.
void InputsTest::editKeepsOnlyValidInput()
{
    QLineEdit edit;
    edit.setValidator(new DecimalValidator(&edit));

    // typed keys: with two decimals and the caret behind the point, digits are swallowed
    edit.setText("12.34");
    edit.setCursorPosition(5);
    QTest::keyClicks(&edit, "5");
    QCOMPARE(edit.text(), QString("12.34"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString("12.3"));
    // In front of the number the 5 adds a whole digit, giving 512.3, while behind 12.34 it would
    // have been a third decimal.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, "5");
    QCOMPARE(edit.text(), QString("512.3"));

    edit.setText("12");
    edit.end(false);
    QTest::keyClicks(&edit, ".");
    QCOMPARE(edit.text(), QString("12."));
    edit.setText("1.2");
    edit.end(false);
    QTest::keyClicks(&edit, ".-a");
    QCOMPARE(edit.text(), QString("1.2"));

    // pasted text is held to the same rule
    edit.setText("12");
    edit.end(false);
    // Each paste goes behind the 12 and is judged as a whole: 12-3, 12.345, 12abc and 121.2.3 are
    // all invalid, and no part of the paste is kept.
    for (const QString& pasted : {QStringLiteral("-3"), QStringLiteral(".345"), QStringLiteral("abc"),
                                  QStringLiteral("1.2.3")}) {
        QGuiApplication::clipboard()->setText(pasted);
        edit.paste();
        QCOMPARE(edit.text(), QString("12"));
    }
    edit.clear();
    // Blanks around a pasted number are stripped, unlike a blank inside it, which makes the text
    // invalid.
    QGuiApplication::clipboard()->setText(" 45.60 ");
    edit.paste();
    QCOMPARE(edit.text(), QString("45.60"));
}

// The second constructor argument is the number of decimals. With 0 the text 3.5 is refused; with
// 4 the text 0.1234 passes and 0.12345 does not.
void InputsTest::quantityVariant()
{
    DecimalValidator whole(nullptr, 0);
    DecimalValidator fine(nullptr, 4);
    QString a = "3.5", b = "0.1234", c = "0.12345";
    int pos = 0;
    QCOMPARE(whole.validate(a, pos), QValidator::Invalid);
    QCOMPARE(fine.validate(b, pos), QValidator::Acceptable);
    QCOMPARE(fine.validate(c, pos), QValidator::Invalid);
}

// What a Chinese input method commits lands in the edit as ASCII, so what is shown is what is read.
void InputsTest::fullWidthBecomesAscii()
{
    ScriptedPrompt prompt;
    QLineEdit edit;
    edit.setValidator(new DecimalValidator(&edit));
    // Input methods deliver finished text as a commit event rather than as key presses, so this
    // path needs its own check.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("１００．５"));
    QApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.text(), QString("100.5"));
    QVERIFY(edit.hasAcceptableInput());
    QGuiApplication::clipboard()->setText(QStringLiteral("　－３"));   // no sign here
    edit.clear();
    edit.paste();
    QCOMPARE(edit.text(), QString());
    // The pasted negative number was refused without a message: it is a number, just not one this
    // edit takes.
    QVERIFY(prompt.texts().isEmpty());
}

// Text that is no number is not taken and is named at once; a number beyond the edit's bounds
// is not taken as a key beyond a maximum length; a stored value set into an edit the user is not
// in is left to the reader.
void InputsTest::refusalNamesWhatWasTyped()
{
    ScriptedPrompt prompt;
    QLineEdit edit;
    edit.setValidator(new DecimalValidator(&edit));
    edit.show();
    // The edit must have the focus, since refusals are announced for the edit the user is in.
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    QTest::keyClicks(&edit, "100");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("元"));
    QApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.text(), QString("100"));
    // The message names the whole text that would have resulted, 100元, and not just the committed
    // 元.
    QCOMPARE(prompt.texts(), QStringList{"“100元”不是有效的数值"});

    prompt.clear();
    edit.clear();
    for (const QString& pasted : {QStringLiteral("¥100"), QStringLiteral("1 000")}) {
        QGuiApplication::clipboard()->setText(pasted);
        edit.paste();
    }
    QCOMPARE(edit.text(), QString());
    QCOMPARE(prompt.texts(), (QStringList{"“¥100”不是有效的数值", "“1 000”不是有效的数值"}));

    // Empties the record so that the last comparison covers only the third decimal and the stored
    // value, both of which must stay silent.
    prompt.clear();
    edit.setText("12.34");
    edit.end(false);
    QTest::keyClicks(&edit, "5");
    QCOMPARE(edit.text(), QString("12.34"));
    QLineEdit other;   // a stored value loaded into an edit the user is not in
    other.setValidator(new DecimalValidator(&other));
    other.setText("abc");
    // An empty text would be acceptable, so this also shows that setText kept abc.
    QVERIFY(!other.hasAcceptableInput());
    QCOMPARE(prompt.texts(), QStringList());
}

// With a sign allowed, a lone minus is Intermediate because digits may follow, and a minus behind
// a digit is Invalid. The full-width minus is replaced in the caller's string, so －1 comes back as
// -1.
void InputsTest::signedVariant()
{
    DecimalValidator v(nullptr, 2, 12, DecimalValidator::Sign::Signed);
    QString minus = "-", whole = "－1", bad = "1-";
    int pos = 0;
    QCOMPARE(v.validate(minus, pos), QValidator::Intermediate);
    QCOMPARE(v.validate(whole, pos), QValidator::Acceptable);
    QCOMPARE(whole, QString("-1"));
    QCOMPARE(v.validate(bad, pos), QValidator::Invalid);
}

void InputsTest::warehouseAndAccountCombos()
{
    TestEnv env;
    QVERIFY(env.started());
    auto db = env.data().db();
    // only the warehouses and accounts of this test
    Sql::exec(db, "DELETE FROM ck");
    Sql::exec(db, "DELETE FROM gscc");
    Sql::exec(db, "INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '总仓'), ('CK2', '门店''s仓')");
    Sql::exec(db, "INSERT INTO gscc (bianhao, leixing, kahao) VALUES ('KH1', '现金', NULL), "
                  "('KH2', '建设银行', '6227001')");

    QComboBox combo;
    combo.addItem("旧的");
    combo.addItem("旧的2");
    // Moving off index 0 makes the refill change the current index, so a signal that got through
    // would be counted below.
    combo.setCurrentIndex(1);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    FillWarehouseCombo(&combo);
    // The two old items are gone; the entry 全部 with the data all comes first, followed by the two
    // warehouses.
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.itemText(0), QString("全部"));
    QCOMPARE(combo.itemData(0).toString(), QString("all"));
    QCOMPARE(combo.itemText(2), QString("门店's仓"));
    QCOMPARE(combo.itemData(2).toString(), QString("CK2"));
    // Filling sends no currentIndexChanged, so a form's handler does not run in the middle of a
    // refill.
    QCOMPARE(changed.count(), 0);

    FillAccountCombo(&combo);
    QCOMPARE(combo.count(), 3);
    // The text is the account type followed by the card number; a NULL card number adds nothing
    // and does not blank the whole label.
    QCOMPARE(combo.itemText(1), QString("现金"));
    QCOMPARE(combo.itemText(2), QString("建设银行6227001"));
    QCOMPARE(combo.itemData(2).toString(), QString("KH2"));
    QCOMPARE(combo.itemData(0).toString(), QString("all"));
}

// Four goods share three units, so the duplicate 台 must appear once. There is no entry for all,
// and the old item is dropped.
void InputsTest::distinctValues()
{
    TestEnv env;
    QVERIFY(env.started());
    Sql::exec(env.data().db(), "DELETE FROM sp");
    Sql::exec(env.data().db(), "INSERT INTO sp (bianhao, danwei) VALUES ('SP1', '台'), ('SP2', '部'), "
                               "('SP3', '台'), ('SP4', '个''s')");
    QComboBox combo;
    combo.addItem("旧的");
    FillComboDistinct(&combo, "danwei", "sp");
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    QCOMPARE(items.size(), 3);
    // Checked by content, not position, so the order of the items is left open.
    QVERIFY(items.contains("台") && items.contains("部") && items.contains("个's"));

    QComboBox named;
    // FillComboFromColumn takes the column name from the combo's object name, so renaming the
    // widget changes what is read.
    named.setObjectName("danwei");
    FillComboFromColumn(&named, "sp");
    QCOMPARE(named.count(), 3);
}

// Table and column names cannot be bound as SQL parameters, so they have to be checked before they
// go into a statement. The rows cover embedded statements, a quote, unknown names, an empty name
// and a zero character.
void InputsTest::badNamesAreRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::newRow("statement in the column") << "danwei FROM sp; DROP TABLE sp; --" << "sp";
    QTest::newRow("statement in the table") << "danwei" << "sp; DROP TABLE sp";
    QTest::newRow("quote") << "dan\"wei" << "sp";
    QTest::newRow("unknown column") << "nosuch" << "sp";
    QTest::newRow("unknown table") << "danwei" << "nosuch";
    QTest::newRow("empty") << "" << "sp";
    QTest::newRow("nul") << QString("danwei") + QChar(0) << "sp";
}

void InputsTest::badNamesAreRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, table);
    TestEnv env;
    QVERIFY(env.started());
    QComboBox combo;
    combo.addItem("旧的");
    QVERIFY_THROWS_EXCEPTION(AppError, FillComboDistinct(&combo, column, table));
    // The old item is still there, so a refused name leaves the combo as it was.
    QCOMPARE(combo.count(), 1);
    QVERIFY(Sql::tableExists(env.data().db(), "sp"));
}

// Creates the application object the widgets and clipboard need, then runs the class. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(InputsTest)
#include "tst_inputs.moc"
