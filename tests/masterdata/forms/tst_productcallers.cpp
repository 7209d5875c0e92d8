// The product picker's caller tables as the program's registration declares them, over open
// forms with test-only callers, on a small product fixture.
#include "FormRegistration.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/ProductCallers.h"
#include "support/DbFixture.h"

#include <QHash>
#include <QSqlQuery>
#include <QTest>

using namespace ProductCallers;

namespace {
// A caller as the picker sees it: party edits, lines with their serials, a serial set.
class FakeCaller : public ProductPickerCaller {
public:
    // A document line as the fake keeps it, with the serials that removeLine() has to give back.
    struct Line {
        QString product;
        QStringList serials;
    };
    // Edit name to code and text. Every form starts with these, so a case that names no warehouse
    // works in CK1, and a transfer has CK2 in its source edit ck0.
    QHash<QString, QPair<QString, QString>> edits{{"ck", {"CK1", "总仓"}},
                                                  {"ck0", {"CK2", "门店"}},
                                                  {"ghshang", {"KH1", "张三"}},
                                                  {"mxsl", {"", ""}}};
    // Set to 0 by a case's "adding=0", which makes the bundle form stop acting as a caller that
    // takes components.
    int adding = 1;
    QList<Line> lines;
    QHash<QString, int> serialSet;   // serial -> sl (1 in stock, 0 marked out by a line)
    // Product edits written by the picker, as code and name. They are kept apart from edits, so
    // what a test set up is never mixed with what was picked.
    QHash<QString, QPair<QString, QString>> picked;

    int lineCount() const override { return int(lines.size()); }
    // The asking code decides on case: a lend finds its line "stk" for STK, while drawnRows()
    // expects no match for a different case.
    bool hasLineOf(const QString& code, Qt::CaseSensitivity cs) const override
    {
        for (const Line& l : lines)
            if (l.product.compare(code, cs) == 0)
                return true;
        return false;
    }
    // Gives the line's serials back to stock. This has to come before removeAt(), after which the
    // line and its list of serials no longer exist.
    void removeLine(int row) override
    {
        for (const QString& s : lines.at(row).serials)
            serialSet[s] = 1;
        lines.removeAt(row);
    }
    // An edit unknown to the map reads as empty instead of failing.
    QString pickerEditCode(const QString& edit) const override { return edits.value(edit).first; }
    QString pickerEditText(const QString& edit) const override { return edits.value(edit).second; }
    int addingComponents() const override { return adding; }
    void setPickedProduct(const QString& edit, const QString& code, const QString& name) override
    {
        picked[edit] = {code, name};
    }
    // What a line dialog does: appends a line and marks its serials out.
    void addLine(const QString& product, const QStringList& serials)
    {
        for (const QString& s : serials)
            serialSet[s] = 0;
        lines.append({product, serials});
    }
};

// Open forms with their fake callers. A name "form.key=value" in a case changes one fact.
struct Open {
    // Owned here and deleted in the destructor. The map from form name to caller also lets a test
    // look up what its caller received.
    QHash<QString, FakeCaller*> callers;
    // The part handed to ProductCallers: the names of the open forms and a function that finds the
    // caller of a form.
    PickerCallers view;

    // Takes a spec apart at the first dot, the equals sign and the colon. "spwx_frm.ck=CK2:门店"
    // opens spwx_frm and sets its edit ck to code CK2 and text 门店.
    explicit Open(const QStringList& specs)
    {
        for (const QString& spec : specs) {
            const QString form = spec.section(QLatin1Char('.'), 0, 0);
            // A form named by several specs keeps one caller, so their facts add up.
            if (!callers.contains(form))
                callers[form] = new FakeCaller;
            view.open.insert(form);
            const QString fact = spec.section(QLatin1Char('.'), 1);
            // A bare form name leaves the caller with its default facts.
            if (fact.isEmpty())
                continue;
            const QString key = fact.section(QLatin1Char('='), 0, 0);
            const QString value = fact.section(QLatin1Char('='), 1);
            FakeCaller* c = callers[form];
            // Two keys do not name edits: "adding" sets the number and "line" adds a line without
            // serials. With any other key the value is code and text, so "ck=:" empties the
            // warehouse and "mxsl=:12" sets the text alone.
            if (key == QLatin1String("adding"))
                c->adding = value.toInt();
            else if (key == QLatin1String("line"))
                c->addLine(value, {});
            else
                c->edits[key] = {value.section(QLatin1Char(':'), 0, 0), value.section(QLatin1Char(':'), 1)};
        }
        // The function keeps this object's address, so an Open has to stay where it was built, as
        // the tests' local variables do. A form that is not open gives a null pointer.
        view.find = [this](const QString& form) -> ProductPickerCaller* { return callers.value(form); };
    }
    ~Open() { qDeleteAll(callers); }
};

// Runs the set the way a list would, as a subselect with its own bound values, and gives the codes
// in order so that they can be compared with a fixed list.
QStringList codesOf(const ProductSet& set)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao FROM (%1) ORDER BY bianhao").arg(set.sql), set.binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

// Lets the enum be used as a QTest data column and be read with QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ProductCallers::Chosen)

class TestProductCallers : public DbFixture {
    Q_OBJECT

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // Opens the database before each test and each data row; the inserts below then fill it
        // anew.
        QVERIFY(openShop());
        // SVC service; STK in stock in CK1 (never split, marked "否"); ZERO a stock row of 0;
        // OTH only in CK2; BND a bundle; DET a detail product of a split; KBK stock-tracked value
        // "捆绑商品"; on loan to KH1: STK (2) and ZERO (settled, 0)
        exec(QStringLiteral("INSERT INTO sp (bianhao, mingcheng, sfjkc, sfkb, cfptsp) VALUES "
                            "('SVC', '服务', '否', '否', NULL), ('STK', '甲', '是', '否', '否'), ('ZERO', '零', '是', '否', NULL), "
                            "('OTH', '乙', '是', '否', NULL), ('BND', '套装', '是', '是', NULL), ('DET', '明细', '是', '否', '是'), "
                            "('KBK', '捆', '捆绑商品', '否', NULL)"));
        // SVC gets no stock row at all, while ZERO has one with quantity 0. Several cases below
        // depend on that difference.
        exec(QStringLiteral("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('STK', 'CK1', 5), ('ZERO', 'CK1', 0), "
                            "('OTH', 'CK2', 3), ('BND', 'CK1', 2), ('DET', 'CK1', 4), ('KBK', 'CK1', 1)"));
        // A settled loan keeps its row with quantity 0, which the give-back must treat as not on
        // loan.
        exec(QStringLiteral("INSERT INTO jiehuo (khbianhao, spbianhao, shuliang) VALUES ('KH1', 'STK', 2), ('KH1', 'ZERO', 0)"));
    }

    // An empty caller with 0 columns stands for forms that have no lines to show; the three flags
    // are still checked for them.
    void setUp_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("hides");
        QTest::addColumn<bool>("addDelete");
        QTest::addColumn<bool>("gridHiddenOnShow");   // the lower grid itself, again at each show
        QTest::newRow("no caller") << QStringList{} << "" << 0 << "" << false << false << false;
        QTest::newRow("sale") << QStringList{"xs_xs_frm"} << "xs_xs_frm" << 12 << "xs_xs_frm_sp" << false << false << false;
        QTest::newRow("customer return") << QStringList{"khth_xs_frm"} << "khth_xs_frm" << 11 << "khth_xs_frm_sp" << false << false
                                         << false;
        // The one case here in which the buttons for adding and deleting products are expected.
        QTest::newRow("purchase") << QStringList{"jinhuo_xs_frm"} << "jinhuo_xs_frm" << 9 << "jinhuo_xs_frm_sp" << false << true
                                  << false;
        // The layout section is not formed from the form name as in the other rows: diaoboz_frm
        // uses diaoboz_xs_frm_sp.
        QTest::newRow("transfer") << QStringList{"diaoboz_frm"} << "diaoboz_frm" << 8 << "diaoboz_xs_frm_sp" << false << false << false;
        QTest::newRow("lend") << QStringList{"khjh_xs_frm"} << "khjh_xs_frm" << 5 << "khjh_xs_frm_sp" << false << false << false;
        QTest::newRow("last wins") << QStringList{"khhh_xs_frm", "xs_xs_frm"} << "khhh_xs_frm" << 5 << "khhh_xs_frm_sp" << false
                                   << false << false;
        QTest::newRow("bundle definition") << QStringList{"kbsp_frm"} << "" << 0 << "" << true << false << true;
        // The two answers are independent: the sale still supplies the lines caller and its 12
        // columns, while the bundle definition hides the grid.
        QTest::newRow("bundle definition beside a sale") << QStringList{"xs_xs_frm", "kbsp_frm"} << "xs_xs_frm" << 12 << "xs_xs_frm_sp"
                                                         << true << false << true;
        // Hides the lower grid at set-up but not again at each show, unlike the bundle definition.
        QTest::newRow("repair") << QStringList{"spwx_frm"} << "" << 0 << "" << true << false << false;
    }
    void setUp()
    {
        QFETCH(QStringList, open);
        QFETCH(QString, caller);
        QFETCH(int, columns);
        QFETCH(QString, section);
        QFETCH(bool, hides);
        QFETCH(bool, addDelete);
        QFETCH(bool, gridHiddenOnShow);
        // A set has no order, so in the "last wins" case the winner follows from the program's
        // table and not from the order of opening.
        const QSet<QString> names(open.cbegin(), open.cend());
        const LinesCaller* c = ProductCallers::setUp(names);
        QCOMPARE(c ? c->form : QString(), caller);
        // The flags are checked before the early return, so they are also tested for the cases
        // without a lines caller.
        QCOMPARE(hidesLowerGrid(names), hides);
        QCOMPARE(showsAddDelete(names), addDelete);
        QCOMPARE(hidesGridOnShow(names), gridHiddenOnShow);
        if (!c)
            return;
        QCOMPARE(c->layoutSection, section);
        const GridColumns cols = lowerGridColumns(*c);
        QCOMPARE(cols.size(), columns);
        // Checked before the next line uses the index, since a missing column would give -1 and
        // at() must not get that.
        QCOMPARE(gridColumnIndex(cols, QStringLiteral("shuliang")) >= 0, true);
        QCOMPARE(cols.at(gridColumnIndex(cols, QStringLiteral("shuliang"))).footer, GridColumn::Footer::Sum);
    }

    // Titles come from the caption settings; the sale's footer reads "合计：" and sums three columns.
    void saleColumns()
    {
        // Written before the columns are built, because the titles are read from the settings at
        // that time: 批零 must come out as the ninth title and IMEI as the eleventh.
        dm().settings().writeString(QStringLiteral("xs"), QStringLiteral("name"), QStringLiteral("批零"));
        dm().settings().writeString(QStringLiteral("chother"), QStringLiteral("ch1"), QStringLiteral("IMEI"));
        const GridColumns cols = lowerGridColumns(*ProductCallers::setUp({QStringLiteral("xs_xs_frm")}));
        QStringList titles, sums;
        for (const GridColumn& c : cols) {
            titles << c.title;
            if (c.footer == GridColumn::Footer::Sum)
                sums << c.field;
        }
        QCOMPARE(titles, (QStringList{"名称", "规格", "型号", "颜色", "单价", "折扣", "数量", "小计金额", "批零", "客户积分", "IMEI", "描述"}));
        // The order is that of the columns, as the sums are collected while walking through them.
        QCOMPARE(sums, (QStringList{"shuliang", "xjjine", "xjjf"}));
        QCOMPARE(cols.first().footerText, QStringLiteral("合计："));
    }

    void productSets_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("codes");
        // The whole product fixture in code order, expected wherever no caller narrows the list.
        const QStringList all{"BND", "DET", "KBK", "OTH", "STK", "SVC", "ZERO"};
        QTest::newRow("no caller") << QStringList{} << all;
        // Stock above 0 in CK1, plus the service. OTH is left out because it is in CK2, ZERO
        // because its quantity is 0.
        QTest::newRow("sale") << QStringList{"xs_xs_frm"} << QStringList{"BND", "DET", "KBK", "STK", "SVC"};
        // Without a warehouse no stock row fits, so the service alone remains.
        QTest::newRow("sale, empty warehouse") << QStringList{"xs_xs_frm.ck=:"} << QStringList{"SVC"};
        QTest::newRow("repair") << QStringList{"spwx_frm.ck=CK2:门店"} << QStringList{"OTH", "SVC"};
        QTest::newRow("professional repair") << QStringList{"wlspwx_frm.ck=CK2:门店"} << QStringList{"OTH", "SVC"};
        // Here a stock row is enough, whatever its quantity: ZERO is listed, and SVC, which has no
        // row, is not.
        QTest::newRow("supplier return") << QStringList{"gsth_xs_frm"} << QStringList{"BND", "DET", "KBK", "STK", "ZERO"};
        QTest::newRow("customer return, empty warehouse") << QStringList{"khth_xs_frm.ck=:"} << QStringList{};
        // The source edit ck0 holds CK2, where OTH is the one product in stock.
        QTest::newRow("transfer reads the source") << QStringList{"diaoboz_frm"} << QStringList{"OTH"};
        // Everything but the bundle, regardless of stock. SVC is listed although choose() refuses
        // it for a purchase.
        QTest::newRow("purchase") << QStringList{"jinhuo_xs_frm"} << QStringList{"DET", "KBK", "OTH", "STK", "SVC", "ZERO"};
        QTest::newRow("bundle split") << QStringList{"kbcaifen_frm"} << QStringList{"BND"};
        // OTH has no row in CK1, and SVC and KBK are not marked "是" as stock-tracked. BND is
        // listed, and the refusal comes when it is chosen.
        QTest::newRow("bundle components") << QStringList{"kbsp_frm"} << QStringList{"BND", "DET", "STK", "ZERO"};
        QTest::newRow("bundle form not adding") << QStringList{"kbsp_frm.adding=0"} << all;
        // BND is a bundle, DET already a detail product, ZERO is out of stock and OTH is in
        // another warehouse, which leaves KBK and STK.
        QTest::newRow("ordinary split") << QStringList{"cfsp_pt_frm"} << QStringList{"KBK", "STK"};
        // Read from the loans of KH1 with a quantity above 0, so the settled ZERO is left out.
        QTest::newRow("give-back") << QStringList{"khhh_xs_frm"} << QStringList{"STK"};
        QTest::newRow("order keeps the list's set") << QStringList{"kh_yuding_frm"} << all;
        // The sale's set is used although a purchase is open too; choose() ranks the same two
        // forms the other way round.
        QTest::newRow("last row wins") << QStringList{"xs_xs_frm", "jinhuo_xs_frm"} << QStringList{"BND", "DET", "KBK", "STK", "SVC"};
    }
    void productSets()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, codes);
        const Open o(open);
        QCOMPARE(codesOf(productSet(o.view)), codes);
    }

    // yes is the answer given to any question that comes up; dialogs and texts are complete lists
    // in order, so an unexpected dialog or message fails the case. An empty picked skips the check
    // of the product edit.
    void choose_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<Chosen>("result");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("picked");   // form.edit=code of a written product edit
        QTest::addColumn<bool>("closed");
        const QStringList none;
        const QString bundle = QStringLiteral("不能选择是捆绑商品的类型");
        // An open form that is no caller leaves the pick without effect: no dialog, no message,
        // and the picker stays open.
        QTest::newRow("no caller") << QStringList{"zz_frm"} << "STK" << true << Chosen::Nothing << none << none << "" << false;
        QTest::newRow("purchase: bundle") << QStringList{"jinhuo_xs_frm"} << "BND" << true << Chosen::Stopped << none
                                          << QStringList{bundle} << "" << false;
        QTest::newRow("purchase: service") << QStringList{"jinhuo_xs_frm"} << "SVC" << true << Chosen::Stopped << none
                                           << QStringList{"不能选择服务类型的商品"} << "" << false;
        QTest::newRow("purchase first, sale ignored") << QStringList{"xs_xs_frm", "jinhuo_xs_frm"} << "OTH" << true << Chosen::Acted
                                                      << QStringList{"jinhuo_xz_frm"} << none << "" << false;
        // A stock row of quantity 0 is enough here. The answer is No on purpose: had a question
        // been asked, the result would be Stopped.
        QTest::newRow("sale with stock row") << QStringList{"xs_xs_frm"} << "ZERO" << false << Chosen::Acted
                                             << QStringList{"xs_xz_frm"} << none << "" << false;
        // SVC has no row in CK1. The question starts with the warehouse's text from the caller,
        // 总仓.
        QTest::newRow("sale without row: no") << QStringList{"xs_xs_frm"} << "SVC" << false << Chosen::Stopped << none
                                              << QStringList{"总仓无此商品是否继续添加?"} << "" << false;
        QTest::newRow("sale without row: yes") << QStringList{"xs_xs_frm"} << "SVC" << true << Chosen::Acted
                                               << QStringList{"xs_xz_frm"} << QStringList{"总仓无此商品是否继续添加?"} << "" << false;
        // With an empty warehouse the question has no name in front.
        QTest::newRow("sale, empty warehouse") << QStringList{"xs_xs_frm.ck=:"} << "STK" << false << Chosen::Stopped << none
                                               << QStringList{"无此商品是否继续添加?"} << "" << false;
        QTest::newRow("return: service") << QStringList{"khth_xs_frm"} << "SVC" << true << Chosen::Stopped << none
                                         << QStringList{"服务类型的商品不能退货"} << "" << false;
        QTest::newRow("transfer: service") << QStringList{"diaoboz_frm"} << "SVC" << true << Chosen::Stopped << none
                                           << QStringList{"服务类型的商品不能调拨"} << "" << false;
        // STK is in CK1, but the transfer's source is CK2, so the question names 门店.
        QTest::newRow("transfer tests the source") << QStringList{"diaoboz_frm"} << "STK" << false << Chosen::Stopped << none
                                                   << QStringList{"门店无此商品是否继续添加?"} << "" << false;
        // Opens no dialog of its own: the code goes straight into the form's edit and the picker
        // closes.
        QTest::newRow("bundle split writes and closes") << QStringList{"kbcaifen_frm"} << "BND" << true << Chosen::Acted << none
                                                        << none << "kbcaifen_frm.spbh=BND" << true;
        QTest::newRow("components: bundle") << QStringList{"kbsp_frm"} << "BND" << true << Chosen::Stopped << none
                                            << QStringList{bundle} << "" << false;
        QTest::newRow("components") << QStringList{"kbsp_frm"} << "STK" << true << Chosen::Acted << QStringList{"kbsp_xz_frm"}
                                    << none << "" << false;
        // With adding at 0 the bundle form neither refuses BND nor opens its dialog, and the pick
        // goes on to the supplier order.
        QTest::newRow("bundle form not adding") << QStringList{"kbsp_frm.adding=0", "gs_yuding_frm"} << "BND" << true
                                                << Chosen::Acted << QStringList{"gsyd_xz_frm"} << none << "" << false;
        // One pick serves four open forms in turn. The dialogs follow a fixed order and not the
        // order of opening: spwx_frm is named first but comes third.
        QTest::newRow("tail in turn") << QStringList{"spwx_frm", "kh_yuding_frm", "gs_yuding_frm", "wlspwx_frm"} << "STK" << true
                                      << Chosen::Acted << QStringList{"khyd_xz_frm", "gsyd_xz_frm", "spwx_xz_frm", "wlspwx_xz_frm"}
                                      << none << "" << false;
        // STK has no row in CK2, so the repair asks. The No stops the pick before the lend, while
        // the customer order's dialog has already been opened.
        QTest::newRow("tail: a No ends it") << QStringList{"kh_yuding_frm", "spwx_frm.ck=CK2:门店", "khjh_xs_frm"} << "STK" << false
                                            << Chosen::Stopped << QStringList{"khyd_xz_frm"}
                                            << QStringList{"门店无此商品是否继续添加?"} << "" << false;
        // The line holds "stk" and the pick is STK, so the test for a second line ignores case.
        QTest::newRow("lend: already on a line") << QStringList{"khjh_xs_frm.line=stk"} << "STK" << true << Chosen::Stopped << none
                                                 << QStringList{"已经添加过商品不能继续添加，请修改数量。"} << "" << false;
        // The lend acts and ends the pick, so the give-back's dialog does not follow.
        QTest::newRow("lend before give-back") << QStringList{"khhh_xs_frm", "khjh_xs_frm"} << "STK" << true << Chosen::Acted
                                               << QStringList{"khjh_xz_frm"} << none << "" << false;
        // The loan of ZERO is settled, so it counts as not on loan. The question starts with the
        // customer's text, 张三.
        QTest::newRow("give-back: not on loan") << QStringList{"khhh_xs_frm"} << "ZERO" << false << Chosen::Stopped << none
                                                << QStringList{"张三无借出此商品是否继续添加?"} << "" << false;
        QTest::newRow("give-back") << QStringList{"khhh_xs_frm"} << "STK" << false << Chosen::Acted << QStringList{"khhh_xz_frm"}
                                   << none << "" << false;
        QTest::newRow("split: detail product") << QStringList{"cfsp_pt_frm"} << "DET" << true << Chosen::Stopped << none
                                               << QStringList{"不能选择已经拆分过的商品"} << "" << false;
        // STK was never split and mxsl is empty, so there is no count to work with; the product
        // edit must end up empty.
        QTest::newRow("split: no detail count") << QStringList{"cfsp_pt_frm"} << "STK" << true << Chosen::Stopped << none
                                                << QStringList{"请填写拆分的明细数量"} << "cfsp_pt_frm.spbh=" << false;
        QTest::newRow("split with a count") << QStringList{"cfsp_pt_frm.mxsl=:12"} << "STK" << true << Chosen::Acted << none
                                            << none << "cfsp_pt_frm.spbh=STK" << true;
        // KBK has a row in cfptsp, inserted by choose(), so it needs no count and passes with mxsl
        // empty.
        QTest::newRow("split before") << QStringList{"cfsp_pt_frm"} << "KBK" << true << Chosen::Acted << none << none
                                      << "cfsp_pt_frm.spbh=KBK" << true;
        // GONE is not in the product table, as if another user had deleted it while the list was
        // open.
        QTest::newRow("deleted meanwhile") << QStringList{"xs_xs_frm"} << "GONE" << true << Chosen::Missing << none
                                           << QStringList{"此商品已经被删除，请重新选择"} << "" << false;
    }
    void choose()
    {
        QFETCH(QStringList, open);
        QFETCH(QString, product);
        QFETCH(bool, yes);
        QFETCH(Chosen, result);
        QFETCH(QStringList, dialogs);
        QFETCH(QStringList, texts);
        QFETCH(QString, picked);
        QFETCH(bool, closed);
        // Records that KBK was split before. It is inserted here and not in init(), so the other
        // tests run without it.
        exec(QStringLiteral("INSERT INTO cfptsp (spbianhao, sp, mxsl) VALUES ('KBK', 'DET', 12)"));
        const Open o(open);
        ScriptedPrompt prompt;
        prompt.defaultAnswer = yes ? Prompt::Answer::Yes : Prompt::Answer::No;
        QStringList opened;
        bool pickerClosed = false;
        // The effects write down which dialogs would open and whether the picker would close, so
        // no window appears. Both functions refer to locals and are used within this call.
        const ChooseEffects effects{[&](const QString& d) { opened << d; }, [&] { pickerClosed = true; }};
        QCOMPARE(ProductCallers::choose(o.view, product, effects), result);
        QCOMPARE(opened, dialogs);
        QCOMPARE(prompt.texts(), texts);
        // Captions are compared for questions only; the texts of all prompts were compared above.
        for (const ScriptedPrompt::Call& c : prompt.calls)
            if (c.kind == QLatin1String("question"))
                QCOMPARE(c.caption, QStringLiteral("提示框"));
        QCOMPARE(pickerClosed, closed);
        if (!picked.isEmpty()) {
            const QString form = picked.section(QLatin1Char('.'), 0, 0);
            const QString edit = picked.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0);
            // value() gives an empty pair for an edit that was never written, so a case ending in
            // "spbh=" accepts both an unwritten and an emptied edit.
            QCOMPARE(o.callers.value(form)->picked.value(edit).first, picked.section(QLatin1Char('='), 1));
        }
    }

    // "取消": exactly the lines of this visit go, with their serial marks; earlier lines stay.
    void takeBack()
    {
        // The bundle form is open as well but is no lines caller, so the lines taken back are the
        // sale's.
        const Open o({QStringLiteral("xs_xs_frm"), QStringLiteral("kbsp_frm")});
        FakeCaller* sale = o.callers.value(QStringLiteral("xs_xs_frm"));
        sale->addLine(QStringLiteral("STK"), {QStringLiteral("A1")});
        sale->addLine(QStringLiteral("STK"), {QStringLiteral("A2")});
        // Holds 2, the number of lines from before this visit; the three added next get the rows 2
        // to 4.
        int prior = sale->lineCount();   // the picker's set-up
        sale->addLine(QStringLiteral("STK"), {QStringLiteral("B1"), QStringLiteral("B2")});
        sale->addLine(QStringLiteral("SVC"), {});
        sale->addLine(QStringLiteral("OTH"), {QStringLiteral("B3")});

        // Rows count from 0, so row 1 is below prior and belongs to an earlier visit, while row 2
        // is the first that may go. With false as first argument even row 0 is not refused.
        QCOMPARE(lineDeleteRefusal(true, 1, prior), QStringLiteral("不能在此窗口删除上次记录"));
        QCOMPARE(lineDeleteRefusal(true, 2, prior), QString());
        QCOMPARE(lineDeleteRefusal(false, 0, prior), QString());

        QVERIFY(ProductCallers::takeBack(o.view, prior));
        // takeBack() writes to its second argument: 5 is the line count before the removal, not
        // the 2 lines left.
        QCOMPARE(prior, 5);
        QCOMPARE(sale->lineCount(), 2);
        QCOMPARE(sale->lines.at(1).serials, QStringList{"A2"});
        for (const char* s : {"B1", "B2", "B3"})
            QCOMPARE(sale->serialSet.value(QString::fromLatin1(s)), 1);
        // A1 belongs to a line from before the visit and must stay marked out.
        QCOMPARE(sale->serialSet.value(QStringLiteral("A1")), 0);

        // A variable and not a plain 0, because takeBack() changes what it is given.
        int none = 0;   // no earlier line: every line goes
        QVERIFY(ProductCallers::takeBack(o.view, none));
        QCOMPARE(sale->lineCount(), 0);
        QCOMPARE(sale->serialSet.value(QStringLiteral("A1")), 1);

        const Open other({QStringLiteral("kbsp_frm")});   // no lines caller: "取消" does nothing
        int p = 0;
        QVERIFY(!ProductCallers::takeBack(other.view, p));
    }

    // STK is on the sale's line and is matched by exact case. OTH is on the lend's line, and that
    // form being open too does not make it count.
    void drawnRows()
    {
        const Open o({QStringLiteral("xs_xs_frm.line=STK"), QStringLiteral("khjh_xs_frm.line=OTH")});
        QVERIFY(drawnAsOnDocument(o.view, QStringLiteral("STK")));
        QVERIFY(!drawnAsOnDocument(o.view, QStringLiteral("stk")));
        QVERIFY(!drawnAsOnDocument(o.view, QStringLiteral("OTH")));
    }
};

// Supplies main(); the moc output below is needed because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestProductCallers)
#include "tst_productcallers.moc"
