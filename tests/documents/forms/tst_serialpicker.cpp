// The serial lists of the line dialogs: the chosen serials stand left of "<<" and the candidates
// right of it, so the button points the way it moves them; every move tells the new count.
#include "core/Prompt.h"
#include "documents/forms/SerialPicker.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class TestSerialPicker : public QObject {
    Q_OBJECT
private slots:
    void arrowPointsToTheChosen()
    {
        TestEnv env;   // the serial word comes from the settings
        QVERIFY(env.started());
        SerialPicker picker;
        picker.resize(420, 220);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const QRect chosen = picker.chosenList->geometry();
        const QRect arrow = picker.moveButton->geometry();
        const QRect offered = picker.candidates->geometry();
        QCOMPARE(picker.moveButton->text(), QStringLiteral("<<"));
        QVERIFY(chosen.right() < arrow.left() && arrow.right() < offered.left());
        QVERIFY(picker.allBox->geometry().left() >= offered.left());   // "全选" under the candidates

        ScriptedPrompt prompt;
        QList<int> counts;
        connect(&picker, &SerialPicker::chosenCountChanged, this, [&](int n) { counts << n; });
        picker.setCandidates({{1, "SN-A"}, {2, "SN-B"}, {3, "SN-C"}});
        picker.candidates->item(0)->setCheckState(Qt::Checked);
        picker.candidates->item(2)->setCheckState(Qt::Checked);
        QTest::mouseClick(picker.moveButton, Qt::LeftButton);
        QCOMPARE(picker.chosenList->count(), 2);
        QCOMPARE(picker.chosenList->item(0)->text(), QStringLiteral("SN-A"));
        QCOMPARE(picker.candidates->count(), 1);
        picker.chosenList->setCurrentRow(0);
        picker.moveBack();
        QCOMPARE(picker.candidates->count(), 2);
        QCOMPARE(counts, (QList<int>{2, 1}));
        QVERIFY(prompt.texts().isEmpty());
    }
};

QTEST_MAIN(TestSerialPicker)
#include "tst_serialpicker.moc"
