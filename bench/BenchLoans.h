// The benchmark's loan figures: included by bench.cpp inside its anonymous namespace, after the
// helpers it uses (Row, timed, prepared, runPrepared, listRow).
#pragma once

// A lend of `count` serial units in stock in one warehouse to the shop's first customer, a line
// per product (quantity = its units); empty lines when the warehouse has too few units.
LoanDraft lendSample(ShopRandom& rnd, int count, const QDate& day)
{
    const QSqlDatabase db = dm().db();
    const int warehouses = std::max(1, Sql::scalar(db, QStringLiteral("SELECT count(*) FROM ck")).toInt());
    LoanDraft d(LoanDraft::Kind::Lend);
    d.setWarehouse(ShopGenerator::warehouseCode(rnd.below(warehouses)));
    d.header.date = day;
    d.header.customerCode = Sql::scalar(db, QStringLiteral("SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 1")).toString();
    const auto byProduct = unitsInStock(rnd, d.warehouse(), count);
    for (auto it = byProduct.cbegin(); it != byProduct.cend(); ++it)
        d.addLine(it.key(), it->size(), *it);
    return d;
}

// Posting a lend of 10 serial units through LoanPosting beside its bare SQL: by statements prepared
// beforehand, in one transaction, the number drawn and checked unused, each product with units
// checked to be no bundle's, per line the lend row, the balance row and the stock row, each unit
// taken out by the statement that checks it and its history row, the named records checked
// before the commit.
Row lendPostRow(ShopRandom& rnd, int runs, const QDate& day)
{
    Row r{QStringLiteral("post a lend of 10 serial units"), QStringLiteral("<= 2x bare SQL")};
    r.goal = Row::Goal::Ratio;
    r.limit = 2;
    runs = std::max(runs, BenchTiming::PostingRuns);
    const QList<LoanDraft> drafts = disjointDrafts<LoanDraft>(
        2 * runs, [&] { return lendSample(rnd, 10, day); },
        [](const LoanDraft& d) {
            QList<qint64> units;
            for (const LoanLine& l : d.lines)
                for (const StockLedger::SerialUnit& u : l.units)
                    units << u.rowId;
            return units;
        });
    if (drafts.size() < 2 * runs) {
        // a small shop: as many runs as its units in stock give
        if (drafts.size() < 2) {
            r.note = QStringLiteral("not measured: too few units in stock");
            return r;
        }
        r.note = QStringLiteral("%1 runs: too few units in stock for more").arg(drafts.size() / 2);
        runs = int(drafts.size() / 2);
    }
    QSqlDatabase db = dm().db();
    NumberDraw draw(db, "khjiehuo", "bianhao");
    NamedChecks named(db, Documents::KindId::Lend);
    BundleCheck bundles(db);
    QSqlQuery row = prepared(db, "INSERT INTO khjiehuo (khbianhao, ckbianhao, spbianhao, riqi, bianhao, zbianhao, shuliang, "
                                 "ywybianhao, bz, jh, wc, sysl, ch1) VALUES (?, ?, ?, ?, ?, '', ?, '', '', 'j', '否', ?, ?)");
    QSqlQuery balance = prepared(db, "UPDATE jiehuo SET shuliang = round(shuliang + ?, 4) WHERE id = "
                                     "(SELECT id FROM jiehuo WHERE khbianhao = ? AND spbianhao = ? ORDER BY id LIMIT 1)");
    QSqlQuery newBalance = prepared(db, "INSERT INTO jiehuo (khbianhao, spbianhao, shuliang) VALUES (?, ?, ?)");
    QSqlQuery kc = prepared(db, "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) ON CONFLICT (spbianhao, ckbianhao) "
                                "DO UPDATE SET kcshuliang = round(kcshuliang + excluded.kcshuliang, 4)");
    QSqlQuery unit = prepared(db, "UPDATE spch SET sl = 0 WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ch1 = ? AND sl = ? "
                                  "RETURNING ch1, rq");
    QSqlQuery moved = prepared(db, HistoryInsert);   // the unit's history
    const auto bare = [&](const LoanDraft& d) {
        if (!db.transaction())
            throw AppError(db.lastError().text());
        const QString number = draw.next(QStringLiteral("BAREKHJH"));
        QStringList products;
        for (const LoanLine& l : d.lines)
            if (!l.units.isEmpty())
                products << l.productCode;
        bundles.run(products);
        for (const LoanLine& l : d.lines) {
            runPrepared(row, {d.header.customerCode, d.warehouse(), l.productCode, d.header.date.toString(Qt::ISODate),
                              number, l.quantity, l.quantity, l.serials().join(QLatin1Char('\r'))});
            if (runPrepared(balance, {l.quantity, d.header.customerCode, l.productCode}) == 0)
                runPrepared(newBalance, {d.header.customerCode, l.productCode, l.quantity});
            runPrepared(kc, {l.productCode, -l.quantity, d.warehouse()});
            for (const StockLedger::SerialUnit& u : l.units) {
                if (!moveUnit(unit, {u.rowId, l.productCode, d.warehouse(), u.serial, 1}, moved, QStringLiteral("khjiehuo"), number,
                              u.rowId, d.warehouse()))
                    throw AppError(QStringLiteral("a unit left its warehouse"));
            }
        }
        named.run(number);
        if (!db.commit())
            throw AppError(db.lastError().text());
    };
    QStringList programRan, bareRan;   // each one's statements, caught on its first run
    const BenchTiming::Pair p = BenchTiming::alternated(
        runs, BenchLists::caughtOnFirst(db, programRan, [&](int i) { LoanPosting::postLend(drafts[2 * i]); }),
        BenchLists::caughtOnFirst(db, bareRan, [&](int i) { bare(drafts[2 * i + 1]); }));
    r.ms = p.ms;
    r.bare = p.bare;
    r.note += (r.note.isEmpty() ? QString() : QStringLiteral("; ")) + BenchLists::compared(programRan, bareRan);
    r.bareIs = QStringLiteral("its rows by prepared statements, the number checked unused, each product's bundle "
                              "check, each unit by its checked change, the named records checked");
    return r;
}

QList<Row> loanRows(ShopRandom& rnd, int runs, const QDate& lastDay, const std::function<bool(const QString&)>& wanted)
{
    QList<Row> rows;
    if (wanted(QStringLiteral("post a lend of 10 serial units")))
        rows << lendPostRow(rnd, runs, lastDay);
    for (const auto& [form, caption] : {std::pair{"khjh_ck_frm", "Tkhjh_ck_frm (loans still out)"},
                                        std::pair{"khhh_jl_frm", "Tkhhh_jl_frm (on loan per customer)"}})
        if (wanted(QStringLiteral("first screen of ") + QString::fromUtf8(caption)))
            rows << listRow(QString::fromUtf8(form), QString::fromUtf8(caption), lastDay, runs);
    return rows;
}
