/*
 * Lays a report template out over its data into pages of positioned items, and reads such pages
 * back from memory or from a compressed store. renderReport() builds a Renderer, which turns the
 * bands of each template page into a tree of data bands, ties aggregates to the bands that feed
 * them and runs one or two passes. In a pass the rows build their bands into items, placed
 * downwards until a page is full; then footers, a new page and its headers follow. Expressions
 * call back into the Renderer, so the cursor and the line number must be set before a band is
 * built.
 */
#include "ReportEngine.h"

#include "CrossTab.h"
#include "ReportAggregate.h"
#include "ReportExpression.h"
#include "ReportFormat.h"
#include "ReportPainter.h"
#include "TemplateReader.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace report {

// ---- pages held or packed ----

int RenderedReport::pageCount() const { return store ? store->count() : int(pages.size()); }

// With a store set, the pages list is not consulted. Both ways give a default page for an index
// out of range.
RenderedPage RenderedReport::page(int index) const
{
    if (store)
        return store->page(index);
    return index >= 0 && index < pages.size() ? pages.at(index) : RenderedPage();
}

namespace {

// Has to write the same fields in the same order as readFont() reads them. The stream holds no
// names or tags, so one extra value would shift everything after it.
void writeFont(QDataStream& out, const FontSpec& f)
{
    out << f.family << f.pointSize << f.bold << f.italic << f.underline << f.strikeOut << f.color;
}

void readFont(QDataStream& in, FontSpec& f)
{
    in >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline >> f.strikeOut >> f.color;
}

void writeFrame(QDataStream& out, const FrameSpec& f)
{
    // Flags and pen style go out as 32-bit integers; readFrame() takes them into plain integers
    // first and then converts them.
    out << qint32(f.sides) << f.width << f.color << qint32(f.style) << f.isDouble;
}

void readFrame(QDataStream& in, FrameSpec& f)
{
    qint32 sides = 0, style = 0;
    in >> sides >> f.width >> f.color >> style >> f.isDouble;
    f.sides = sides;
    f.style = Qt::PenStyle(style);
}

}  // namespace

// Packs one page into a compressed byte array. Some fields are written for every item and the rest
// by kind, so page() must branch on the kind in the same way.
void PageStore::add(const RenderedPage& page)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Writer and reader set the same stream version, because the encoding of Qt types can
        // differ between versions.
        out.setVersion(QDataStream::Qt_6_4);
        out << page.sizeMm << qint32(page.items.size());
        for (const RenderedItem& it : page.items) {
            out << qint32(it.kind) << it.rect << it.line << it.fill;
            writeFrame(out, it.frame);
            if (it.kind == RenderedItem::Kind::Text) {
                out << it.lines;
                writeFont(out, it.font);
                out << qint32(it.hAlign) << qint32(it.vAlign) << it.lineHeight << it.gapX << it.gapY << it.value;
            } else if (it.kind == RenderedItem::Kind::Picture) {
                // The same picture on every page (a logo) is kept once.
                const qint64 key = it.image.isNull() ? 0 : it.image.cacheKey();
                // A null picture is written as key 0, which is never put into the map; looking
                // that key up in page() gives a null image again.
                if (key && !m_images.contains(key))
                    m_images.insert(key, it.image);
                out << key << it.keepAspect << it.centerImage << it.stretchImage;
            }
        }
    }
    QByteArray packed = qCompress(bytes, 1);
    packed.squeeze();   // qCompress leaves room for the page unpacked: give it back
    // Counts the packed pages only; the pictures held in m_images are not part of it.
    m_bytes += packed.size();
    m_pages << packed;
}

// Unpacks the page anew on each call and keeps nothing of it, so a caller that needs several items
// should hold on to the result.
RenderedPage PageStore::page(int index) const
{
    RenderedPage page;
    if (index < 0 || index >= m_pages.size())
        return page;
    const QByteArray bytes = qUncompress(m_pages.at(index));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 n = 0;
    in >> page.sizeMm >> n;
    page.items.reserve(n);
    // Once the stream reports an error no further items are read, whatever count was stored.
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        RenderedItem it;
        qint32 kind = 0;
        in >> kind >> it.rect >> it.line >> it.fill;
        it.kind = RenderedItem::Kind(kind);
        readFrame(in, it.frame);
        if (it.kind == RenderedItem::Kind::Text) {
            qint32 h = 0, v = 0;
            in >> it.lines;
            readFont(in, it.font);
            in >> h >> v >> it.lineHeight >> it.gapX >> it.gapY >> it.value;
            it.hAlign = HAlign(h);
            it.vAlign = VAlign(v);
        } else if (it.kind == RenderedItem::Kind::Picture) {
            qint64 key = 0;
            in >> key >> it.keepAspect >> it.centerImage >> it.stretchImage;
            it.image = m_images.value(key);
        }
        page.items << it;
    }
    return page;
}


// Collects the texts of a page from top to bottom and left to right, one output line per visual
// row. Text items without lines are skipped, and an index out of range gives an empty text.
QString RenderedReport::pageText(int index) const
{
    if (index < 0 || index >= pageCount())
        return QString();
    const RenderedPage page = this->page(index);
    // These pointers lead into the local page, so they must not outlive it.
    QList<const RenderedItem*> texts;
    for (const RenderedItem& it : page.items)
        if (it.kind == RenderedItem::Kind::Text && !it.lines.isEmpty())
            texts << &it;
    std::stable_sort(texts.begin(), texts.end(), [](const RenderedItem* a, const RenderedItem* b) {
        if (std::fabs(a->rect.top() - b->rect.top()) > 3)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QString out;
    double rowTop = -1e9;
    for (const RenderedItem* it : texts) {
        // A row is measured from the top of its first item, not of the item before. Tops of 100,
        // 102 and 104 met in that order give two lines: 102 is within 3 of 100, 104 is not.
        if (!out.isEmpty())
            out += std::fabs(it->rect.top() - rowTop) > 3 ? QLatin1Char('\n') : QLatin1Char(' ');
        if (std::fabs(it->rect.top() - rowTop) > 3)
            rowTop = it->rect.top();
        out += it->lines.join(QLatin1Char(' '));
    }
    return out;
}

namespace {

constexpr double MaxEndlessPx = 5000 * PxPerMm;  // a receipt of five metres at most
// Bound for the list that warn() fills. Equal texts are listed once, so a problem repeated on
// thousands of rows takes one place.
constexpr int MaxWarnings = 200;

// One data band with the bands that belong to it and the data bands nested below it. groupFooters
// runs parallel to groupHeaders, outermost group first, with null where a group has no footer.
struct DataNode {
    const Band* band = nullptr;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    QList<const Band*> groupHeaders;
    QList<const Band*> groupFooters;
    QList<std::shared_ptr<DataNode>> children;
};

// The bands of one template page sorted by role. The pointers lead into the template, which must
// stay unchanged while the plan is in use.
struct Plan {
    const ReportPage* page = nullptr;
    const Band* title = nullptr;
    const Band* summary = nullptr;
    const Band* pageHeader = nullptr;
    const Band* pageFooter = nullptr;
    const Band* columnHeader = nullptr;
    const Band* columnFooter = nullptr;
    QList<std::shared_ptr<DataNode>> masters;
};

// Reading position in one data set. Rows in memory need just the row index; a streamed set uses
// the fields below it, since it is read forwards and cannot be indexed.
struct Cursor {
    const ReportDataset* data = nullptr;
    int row = 0;
    // A row set read through its source: the row at hand and the one before it (a group
    // footer closes over the row before).
    std::shared_ptr<ReportRowCursor> stream;
    QVariantList current;
    QVariantList previous;
    bool onPrevious = false;
    bool peeked = false;   // a row was read for a field outside the set's band
};

// Does the layout and answers the expression evaluator at the same time. Plans, variables and the
// registration of aggregates are made once in the constructor; page, row and total state starts
// over in pass().
class Renderer : public EvalContext {
public:
    Renderer(const ReportTemplate& tpl, const QList<ReportDataset>& datasets, const ReportVariables& vars,
             const RenderOptions& opt)
        : m_tpl(tpl), m_opt(opt)
    {
        // The time is taken once, so that all pages and both passes print the same one.
        const QDateTime now = opt.now.isValid() ? opt.now : QDateTime::currentDateTime();
        m_now = QDateTime(now.date(), now.time(), Qt::UTC);  // wall clock, no zone lookups
        for (const ReportDataset& d : datasets)
            m_sets.insert(d.name.toLower(), &d);
        // Names are kept twice: name() tries the exact spelling first and the lower-case form
        // next, so among variables that differ only in case the exact match wins.
        for (auto it = vars.begin(); it != vars.end(); ++it) {
            m_vars.insert(it.key(), it.value());
            m_varsLower.insert(it.key().toLower(), it.value());
        }
        // Declared variables are parsed once; the first declaration of a name (in any case) counts.
        for (auto d = tpl.declaredVariables.constBegin(); d != tpl.declaredVariables.constEnd(); ++d) {
            const QString low = d.key().toLower();
            if (m_declared.contains(low))
                continue;
            Declared decl;
            decl.blank = d.value().trimmed().isEmpty();
            if (!decl.blank) {
                QString why;
                decl.expr = parseExpression(d.value(), &why);
            }
            m_declared.insert(low, decl);
        }
        for (const ReportPage& p : tpl.pages)
            m_plans << makePlan(p);
        registerAggregates();
        // Set-up warnings are put aside because pass() starts from an empty result; it copies them
        // back in.
        m_setupWarnings = m_out.warnings;
    }

    RenderedReport run()
    {
        // Page numbers out of a total need the total: lay out once more when there is more
        // than one page (on a single page the first run already printed 1 of 1). Pages handed
        // on as they are made are only counted in the first run.
        const bool streamed = bool(m_opt.pageSink);
        // A separate counting pass is needed when pages leave through the sink and the template
        // prints a total: a page handed over cannot be laid out again.
        m_counting = streamed && m_tpl.usesTotalPages;
        pass(0);
        if (m_counting && !m_out.cancelled) {
            m_counting = false;
            const int total = pageCount();
            const QStringList warnings = m_out.warnings;
            const bool truncated = m_out.truncated;
            // Runs even for a single page, as the counting pass gave nothing to the sink. A total
            // of 0 makes name() answer with the current page number, which gives 1 of 1.
            pass(total > 1 ? total : 0);
            m_out.warnings = warnings;
            m_out.truncated = truncated;
        } else if (!streamed && m_tpl.usesTotalPages && m_out.pages.size() > 1) {
            const int total = int(m_out.pages.size());
            const QStringList warnings = m_out.warnings;
            pass(total);
            // The second run went over the same rows, so the list of the first one stands for
            // both.
            m_out.warnings = warnings;
        }
        // Includes the pages already given to the sink, which are no longer in the list.
        m_out.pageTotal = pageCount();
        for (const QString& w : m_tpl.warnings)
            if (!m_out.warnings.contains(w))
                m_out.warnings.prepend(w);
        return m_out;
    }

    // ---- EvalContext ----

    QVariant field(const QString& dataSet, const QString& field) override
    {
        // A value is found in three steps: the cursor of the set, the column number, then the row
        // at hand. An unknown set or field gives an invalid value and a warning, and the layout
        // goes on.
        Cursor* c = cursor(dataSet);
        if (!c) {
            warn(QStringLiteral("缺少数据集：%1").arg(dataSet));
            return {};
        }
        const QString key = dataSet + QChar(0x1f) + field;
        // The column is searched once per set and field. A miss is remembered as -1, so a missing
        // field does not cost a search on every row.
        auto cached = m_fieldColumns.constFind(key);
        const int col = cached != m_fieldColumns.constEnd() ? *cached
                                                            : *m_fieldColumns.insert(key, c->data->fieldIndex(field));
        if (col < 0) {
            warn(QStringLiteral("数据集 %1 中没有字段 %2").arg(dataSet, field));
            return {};
        }
        if (c->data->isStream()) {
            if (!c->stream && !c->peeked) {
                // Read before its band (a title): the first row, as for rows in memory.
                c->peeked = true;
                auto first = c->data->source->open();
                first->next(&c->current);
            }
            // While group footers are built the stream is already one row ahead; onPrevious turns
            // the lookup back to the row that ended the group.
            const QVariantList& values = c->onPrevious ? c->previous : c->current;
            return col < values.size() ? values.at(col) : QVariant();
        }
        if (c->data->rows.isEmpty())
            return {};
        // The clamp lets a field read outside the loop of its band still find a row.
        const int row = std::clamp(c->row, 0, int(c->data->rows.size()) - 1);
        const QVariantList& values = c->data->rows.at(row);
        return col < values.size() ? values.at(col) : QVariant();
    }

    QVariant name(const QString& n) override
    {
        // The order decides which value wins. Names ending in # come first and cannot be replaced;
        // then the caller's variables, which hide plain names such as page or date; last the
        // defaults declared in the template.
        const QString low = n.toLower();
        if (low == QLatin1String("page#"))
            return double(m_pageNo);
        if (low == QLatin1String("totalpages#"))
            return double(m_totalPages > 0 ? m_totalPages : m_pageNo);
        if (low == QLatin1String("line#"))
            return double(m_line);
        auto it = m_vars.constFind(n);
        if (it != m_vars.constEnd())
            return *it;
        auto lit = m_varsLower.constFind(low);
        if (lit != m_varsLower.constEnd())
            return *lit;
        if (low == QLatin1String("page"))
            return double(m_pageNo);
        if (low == QLatin1String("totalpages"))
            return double(m_totalPages > 0 ? m_totalPages : m_pageNo);
        if (low == QLatin1String("line"))
            return double(m_line);
        if (low == QLatin1String("date"))
            return m_now.date();
        if (low == QLatin1String("time"))
            return m_now.time();
        if (low == QLatin1String("now"))
            return m_now;
        // A variable declared in the template with a default expression.
        auto decl = m_declared.constFind(low);
        if (decl != m_declared.constEnd()) {
            // A name whose default is being evaluated right now yields an empty text. If a is
            // declared as b + 1 and b as a + 1, asking for a evaluates b, which asks for a again
            // and gets the empty text instead of recursing without end.
            if (decl->blank || m_evaluatingDeclared.contains(low))
                return QString();
            m_evaluatingDeclared.insert(low);
            QVariant v;
            if (decl->expr) {
                try {
                    v = evaluate(*decl->expr, *this);
                } catch (const EvalError&) {
                }
            }
            // Also reached after an evaluation error, so the name is not left marked as busy.
            m_evaluatingDeclared.remove(low);
            return v;
        }
        // An unset variable prints as nothing.
        return QString();
    }

    QVariant aggregate(const Expr& node) override
    {
        // Nodes are found by address, so the tree being evaluated must be the one registerIn()
        // went through. A node without an accumulator counts as 0.
        auto it = m_accums.find(&node);
        if (it == m_accums.end())
            return 0.0;
        return it->value(it->func);
    }

    QDateTime now() const override { return m_now; }

private:
    // ---- plan ----

    Plan makePlan(const ReportPage& page)
    {
        Plan plan;
        plan.page = &page;
        QList<const Band*> bands;
        for (const Band& b : page.bands)
            bands << &b;
        // Bands are read from top to bottom as designed, and equal positions keep the template's
        // order. Header and group headers wait for the next data band; footers go back to a data
        // band already open.
        std::stable_sort(bands.begin(), bands.end(),
                         [](const Band* a, const Band* b) { return a->designTop < b->designTop; });
        const Band* pendingHeader = nullptr;
        QList<const Band*> pendingGroups;
        // Data bands that can still take children or footers, innermost last. The nodes are owned
        // by plan.masters and the children lists, so these raw pointers stay valid.
        QList<DataNode*> open;  // outermost first
        auto single = [&](const Band*& slot, const Band* b) {
            if (slot)
                warn(QStringLiteral("重复的 %1 已跳过：%2").arg(b->typeName, b->name));
            else
                slot = b;
        };
        for (const Band* b : bands) {
            switch (b->kind) {
            case BandKind::ReportTitle: single(plan.title, b); break;
            case BandKind::ReportSummary: single(plan.summary, b); break;
            case BandKind::PageHeader: single(plan.pageHeader, b); break;
            case BandKind::PageFooter: single(plan.pageFooter, b); break;
            case BandKind::ColumnHeader: single(plan.columnHeader, b); break;
            case BandKind::ColumnFooter: single(plan.columnFooter, b); break;
            case BandKind::Header: pendingHeader = b; break;
            case BandKind::GroupHeader: pendingGroups << b; break;
            case BandKind::MasterData:
            case BandKind::DetailData:
            case BandKind::SubdetailData: {
                auto n = std::make_shared<DataNode>();
                n->band = b;
                n->header = pendingHeader;
                n->groupHeaders = pendingGroups;
                // One empty place per group keeps both lists equally long, as footers are stored
                // and read by the index of their header.
                for (int i = 0; i < pendingGroups.size(); ++i)
                    n->groupFooters << nullptr;
                pendingHeader = nullptr;
                pendingGroups.clear();
                // Master, detail and subdetail are levels 0, 1 and 2. With a master and a detail
                // open, a second detail passes over its sibling (1 is not less than 1) and hangs
                // under the master, while a subdetail would hang under the first detail.
                const int level = b->kind == BandKind::MasterData ? 0 : (b->kind == BandKind::DetailData ? 1 : 2);
                // Attach under the nearest open band of a lower level.
                DataNode* parent = nullptr;
                for (int i = int(open.size()) - 1; i >= 0; --i) {
                    const int l = open[i]->band->kind == BandKind::MasterData ? 0
                                  : open[i]->band->kind == BandKind::DetailData ? 1 : 2;
                    if (l < level) {
                        parent = open[i];
                        break;
                    }
                }
                // No band of a lower level is open, for example after a footer closed the master:
                // the detail still goes to the last master. Without any master it becomes a
                // top-level band itself.
                if (level > 0 && !parent) {
                    const bool anyMaster = !plan.masters.isEmpty();
                    if (anyMaster)
                        parent = plan.masters.last().get();
                }
                // Bands nested deeper than the new parent take no more children or footers. When
                // the parent is not open, the list is emptied.
                while (!open.isEmpty() && open.last() != parent)
                    open.removeLast();
                if (parent)
                    parent->children << n;
                else
                    plan.masters << n;
                open << n.get();
                break;
            }
            case BandKind::GroupFooter: {
                bool done = false;
                // The innermost data band and its innermost group come first: for group headers A
                // and B, the first footer goes to B and the second to A. When all groups of a band
                // have footers, the open band around it is tried.
                for (int i = int(open.size()) - 1; i >= 0 && !done; --i) {
                    DataNode* n = open[i];
                    for (int g = int(n->groupHeaders.size()) - 1; g >= 0; --g) {
                        if (!n->groupFooters[g]) {
                            n->groupFooters[g] = b;
                            done = true;
                            break;
                        }
                    }
                }
                if (!done)
                    warn(QStringLiteral("分组页脚 %1 没有对应的分组页眉，已跳过").arg(b->name));
                break;
            }
            case BandKind::Footer: {
                bool done = false;
                // A footer ends its data band. The band leaves the open list, so a second footer
                // goes to the band around it.
                while (!open.isEmpty() && !done) {
                    DataNode* n = open.last();
                    if (!n->footer) {
                        n->footer = b;
                        done = true;
                    }
                    open.removeLast();
                }
                if (!done)
                    warn(QStringLiteral("页脚 %1 没有对应的数据带，已跳过").arg(b->name));
                break;
            }
            }
        }
        if (pendingHeader)
            warn(QStringLiteral("数据头 %1 下面没有数据带，已跳过").arg(pendingHeader->name));
        return plan;
    }

    // ---- aggregates ----

    struct Accum : ReportAggregate {
        QString func;
        // The bit of value 1 makes accumulate() include rows of a hidden band; the bit of value 2
        // makes resetAfter() leave the total running.
        int flags = 0;
    };

    QString bandForAggregate(const Expr& e)
    {
        // Without a band name the aggregate is tied to the first data band that reads the data set
        // of the first field met in its argument. With no field either, it is the first data band
        // of the template.
        if (!e.bandName.isEmpty())
            return e.bandName.toLower();
        QString ds;
        if (!e.args.isEmpty()) {
            forEachNode(e.args[0], [&](const Expr& n) {
                if (ds.isEmpty() && n.op == Expr::Op::Field)
                    ds = n.dataSet;
            });
        }
        for (const ReportPage& p : m_tpl.pages)
            for (const Band& b : p.bands)
                if (b.isData() && (ds.isEmpty() || b.dataSet.compare(ds, Qt::CaseInsensitive) == 0))
                    return b.name.toLower();
        return QString();
    }

    void registerIn(const Band* container, const ReportObject& o)
    {
        for (const TextPart& part : o.parts) {
            forEachNode(part.expr, [&](const Expr& n) {
                // Each node has its own accumulator, so the same sum written in two bands is added
                // up twice and reset separately.
                if (n.op != Expr::Op::Aggregate || m_accums.contains(&n))
                    return;
                Accum a;
                a.func = n.text;
                a.flags = n.flags;
                m_accums.insert(&n, a);
                const QString band = bandForAggregate(n);
                // The accumulator is inserted before this check, so an aggregate of an unknown
                // band is never fed and evaluates to 0.
                if (!m_dataBandNames.contains(band)) {
                    warn(QStringLiteral("合计引用的数据带不存在：%1").arg(n.bandName.isEmpty() ? QStringLiteral("（未指定）")
                                                                                 : n.bandName));
                    return;
                }
                m_byDataBand[band] << &n;
                // Objects outside bands have no container, so nothing resets their aggregates
                // within a pass.
                if (container)
                    m_byContainer[container] << &n;
            });
        }
    }

    void registerAggregates()
    {
        // The names are gathered before the first registration, because an aggregate may stand in
        // a band that comes before its data band.
        for (const ReportPage& p : m_tpl.pages)
            for (const Band& b : p.bands)
                if (b.isData())
                    m_dataBandNames.insert(b.name.toLower());
        for (const ReportPage& p : m_tpl.pages) {
            for (const Band& b : p.bands)
                for (const ReportObject& o : b.objects)
                    registerIn(&b, o);
            for (const ReportObject& o : p.pageObjects)
                registerIn(nullptr, o);
        }
    }

    void accumulate(const Band* band)
    {
        const auto it = m_byDataBand.constFind(band->name.toLower());
        if (it == m_byDataBand.constEnd())
            return;
        for (const Expr* n : *it) {
            Accum& a = m_accums[n];
            if (!band->visible && !(a.flags & 1))
                continue;
            // Counts rows without looking at an argument. The other functions take only values
            // that convert to a number, so an average is divided by the count of those values.
            if (a.func == QLatin1String("COUNT")) {
                a.add(1);
                continue;
            }
            try {
                const QVariant v = evaluate(*n->args[0], *this);
                bool ok = false;
                const double d = toNumber(v, &ok);
                if (ok)
                    a.add(d);
            } catch (const EvalError& e) {
                warn(QStringLiteral("合计无法计算：%1").arg(e.message()));
            }
        }
    }

    void resetAfter(const Band* container)
    {
        // Called once the container has been printed, so a sum in a group footer starts from zero
        // for the next group and one in a page footer for the next page.
        const auto it = m_byContainer.constFind(container);
        if (it == m_byContainer.constEnd())
            return;
        for (const Expr* n : *it) {
            Accum& a = m_accums[n];
            if (!(a.flags & 2))
                a.reset();
        }
    }

    // ---- data ----

    Cursor* cursor(const QString& name)
    {
        const QString low = name.toLower();
        auto it = m_cursors.find(low);
        if (it != m_cursors.end())
            return &*it;
        const ReportDataset* d = m_sets.value(low);
        if (!d)
            return nullptr;
        Cursor c;
        c.data = d;
        return &*m_cursors.insert(low, c);
    }

    // A cross-tab sums over every row at once: a streamed set is read into memory for it
    // (once, within the row bound).
    const ReportDataset* wholeSet(Cursor* c)
    {
        if (!c->data->isStream())
            return c->data;
        const QString low = c->data->name.toLower();
        auto it = m_whole.find(low);
        // The copy stays until pass() clears it, so a cross-tab printed for each row of a master
        // reads its source once per pass.
        if (it != m_whole.end())
            return &*it;
        ReportDataset d;
        d.name = c->data->name;
        d.fields = c->data->fields;
        auto rows = c->data->source->open();
        QVariantList row;
        while (rows->next(&row)) {
            if (d.rows.size() >= m_opt.maxRows) {
                warn(QStringLiteral("数据行超过 %1 行，其余的未显示").arg(m_opt.maxRows));
                break;
            }
            d.rows << row;
        }
        return &*m_whole.insert(low, d);
    }

    // The next row of a streamed set; false (the row at hand kept) after its last.
    static bool fetch(Cursor* c)
    {
        QVariantList row;
        if (!c->stream->next(&row))
            return false;
        // Two swaps move the rows on without copying: with rows 1 and 2 at hand and row 3 read,
        // previous becomes row 2 and current row 3, and row 1 leaves with the local list.
        c->previous.swap(c->current);
        c->current.swap(row);
        return true;
    }

    void warn(const QString& w)
    {
        if (m_out.warnings.size() < MaxWarnings && !m_out.warnings.contains(w))
            m_out.warnings << w;
    }

    // ---- band instances ----

    struct Instance {
        // A band built for the row at hand: items relative to the band's own top, the height it
        // needs, and the cuts and blocks that tell split() how to divide a cross-tab in it.
        double height = 0;
        QList<RenderedItem> items;
        QList<double> cuts;
        QList<CrossBlock> blocks;
    };

    QString memoText(const ReportObject& o, QVariant* single)
    {
        // Joins literals and formatted values. The number behind the text goes back through single
        // only when the memo consists of one expression with a numeric value.
        QString text;
        int exprs = 0;
        QVariant last;
        for (const TextPart& part : o.parts) {
            if (!part.expr) {
                text += part.literal;
                continue;
            }
            ++exprs;
            QVariant v;
            try {
                v = evaluate(*part.expr, *this);
            } catch (const EvalError& e) {
                warn(QStringLiteral("对象 %1 的表达式 [%2] 无法计算：%3").arg(o.name, part.source, e.message()));
            }
            last = v;
            if (o.hideZeros && (isNumberType(v) || v.typeId() == QMetaType::QString)) {
                // Drops a zero, also one held as text. The check on plainText() keeps an empty
                // text from being taken for a zero.
                bool ok = false;
                if (toNumber(v, &ok) == 0 && ok && !plainText(v).isEmpty())
                    continue;
            }
            text += formatValue(v, part.hasInlineFormat ? part.inlineFormat : o.format);
        }
        if (single && exprs == 1 && o.parts.size() == 1 && isNumberType(last))
            *single = last;
        // The full text is remembered even when it is blanked, so the comparison is with the value
        // and not with what was printed: A, A, A, B gives A, two blanks and B.
        if (o.suppressRepeated) {
            const QString prev = m_lastText.value(&o);
            m_lastText.insert(&o, text);
            if (prev == text && m_lastTextValid.contains(&o))
                text.clear();
            m_lastTextValid.insert(&o);
        }
        // Cut here, before build() wraps the text and measures it.
        if (text.size() > 100000) {
            warn(QStringLiteral("对象 %1 的文字太长，已截断").arg(o.name));
            text.truncate(100000);
        }
        return text;
    }

    static RenderedItem textItem(const ReportObject& o, const QRectF& r)
    {
        RenderedItem it;
        it.kind = RenderedItem::Kind::Text;
        it.rect = r;
        it.fill = o.fill;
        it.frame = o.frame;
        it.font = o.font;
        it.hAlign = o.hAlign;
        it.vAlign = o.vAlign;
        it.lineHeight = fontLineHeight(o.font) + o.lineSpacing;
        it.gapX = o.gapX;
        it.gapY = o.gapY;
        return it;
    }

    // Works in three steps: each object alone with the height it grows by, then the shifts caused
    // by objects above, then the band height and the final rectangles. The order matters, since
    // the shifts need the growths and the height needs both.
    Instance build(const Band& band, const QList<ReportObject>& objects, double bandHeight, bool stretched)
    {
        struct Placed {
            const ReportObject* o = nullptr;
            // Stays as designed. Growth and shift are kept beside it, so that the comparisons
            // below use the positions of the template.
            QRectF r;
            double grow = 0;
            double shift = 0;
            RenderedItem item;
            Instance cross;
            bool isCross = false;
        };
        QList<Placed> placed;
        placed.reserve(objects.size());
        for (const ReportObject& o : objects) {
            Placed p;
            p.o = &o;
            p.r = o.rect;
            switch (o.kind) {
            case ReportObject::Kind::Memo: {
                QVariant single;
                const QString text = memoText(o, &single);
                p.item = textItem(o, o.rect);
                p.item.value = single;
                const double inner = o.rect.width() - 2 * o.gapX;
                p.item.lines = wrapText(text, o.font, inner, o.wordWrap);
                // A text that wraps to one empty line keeps no lines: it needs no line height and
                // pageText() passes over it.
                if (p.item.lines.size() == 1 && p.item.lines[0].isEmpty())
                    p.item.lines.clear();
                if (stretched && o.stretch != StretchMode::None) {
                    // Three lines of 15 with a gapY of 2 need 49, which in a memo 20 high is a
                    // growth of 29. A text that needs less leaves the design height alone.
                    const double need = p.item.lines.size() * p.item.lineHeight + 2 * o.gapY;
                    p.grow = std::max(0.0, need - o.rect.height());
                }
                break;
            }
            case ReportObject::Kind::Line: {
                p.item.kind = RenderedItem::Kind::Line;
                p.item.frame = o.frame;
                const QRectF& r = o.rect;
                if (o.diagonal)
                    p.item.line = QLineF(r.topLeft(), r.bottomRight());
                else if (r.width() >= r.height())
                    p.item.line = QLineF(r.topLeft(), r.topRight());
                else
                    p.item.line = QLineF(r.topLeft(), r.bottomLeft());
                p.item.rect = r;
                break;
            }
            case ReportObject::Kind::Shape: {
                static const QHash<int, RenderedItem::Kind> kinds = {
                    {int(ShapeKind::Rectangle), RenderedItem::Kind::Rect},
                    {int(ShapeKind::RoundRectangle), RenderedItem::Kind::RoundRect},
                    {int(ShapeKind::Ellipse), RenderedItem::Kind::Ellipse},
                    {int(ShapeKind::Triangle), RenderedItem::Kind::Triangle},
                    {int(ShapeKind::Diamond), RenderedItem::Kind::Diamond},
                };
                if (o.shape == ShapeKind::Diagonal1 || o.shape == ShapeKind::Diagonal2) {
                    p.item.kind = RenderedItem::Kind::Line;
                    p.item.line = o.shape == ShapeKind::Diagonal1 ? QLineF(o.rect.bottomLeft(), o.rect.topRight())
                                                                  : QLineF(o.rect.topLeft(), o.rect.bottomRight());
                } else {
                    // A shape missing from the table is drawn as a rectangle.
                    p.item.kind = kinds.value(int(o.shape), RenderedItem::Kind::Rect);
                }
                p.item.rect = o.rect;
                p.item.frame = o.frame;
                p.item.fill = o.fill;
                break;
            }
            case ReportObject::Kind::Picture: {
                p.item.kind = RenderedItem::Kind::Picture;
                p.item.rect = o.rect;
                p.item.frame = o.frame;
                p.item.fill = o.fill;
                p.item.keepAspect = o.keepAspect;
                p.item.centerImage = o.centerImage;
                p.item.stretchImage = o.stretchImage;
                p.item.image = o.image;
                // The data replaces the template's picture only when the field holds bytes; an
                // empty field leaves it as it is. Bytes that do not decode leave no picture.
                if (!o.imageField.isEmpty() && !o.imageDataSet.isEmpty()) {
                    const QVariant v = field(o.imageDataSet, o.imageField);
                    if (v.typeId() == QMetaType::QByteArray && !v.toByteArray().isEmpty()) {
                        p.item.image = decodePicture(v.toByteArray());
                        if (p.item.image.isNull())
                            warn(QStringLiteral("图片无法识别，已跳过：%1").arg(o.name));
                    }
                }
                // Nothing to draw for a picture that did not decode and has no frame.
                if (p.item.image.isNull() && o.frame.sides == 0 && !o.fill.isValid())
                    continue;
                break;
            }
            case ReportObject::Kind::Cross: {
                p.isCross = true;
                // The table may fill the content area from its left edge to the right margin, and
                // gets at least 50 even when less is left.
                const double maxWidth = std::max(50.0, m_contentWidth - std::max(0.0, o.rect.left()));
                Cursor* c = cursor(o.cross.dataSet);
                QStringList problems;
                CrossTable t = buildCrossTable(o.cross, c ? wholeSet(c) : nullptr, maxWidth, &problems);
                for (const QString& w : problems)
                    warn(w);
                p.cross.items = t.items;
                p.cross.height = t.height;
                p.cross.cuts = t.cuts;
                p.cross.blocks = t.blocks;
                // Set whether or not the band stretches, so that objects below the table move down
                // in both cases.
                p.grow = std::max(0.0, t.height - o.rect.height());
                break;
            }
            }
            placed << p;
        }

        // Objects below a growing object move down with it.
        QList<int> order(placed.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return placed[a].r.top() < placed[b].r.top(); });
        // Goes from top to bottom, so the shift of an object is final before those below use it.
        // If A grows by 30, B under it shifts by 30 and grows by 10, then C under both takes the
        // larger of 30 and 40 and shifts by 40.
        for (int oi = 0; oi < order.size(); ++oi) {
            Placed& pj = placed[order[oi]];
            if (pj.o->shift == ShiftMode::Never)
                continue;
            for (int ok = 0; ok < oi; ++ok) {
                const Placed& pi = placed[order[ok]];
                const double grew = pi.grow + pi.shift;
                if (grew <= 0 || pi.r.bottom() > pj.r.top() + 0.5)
                    continue;
                // Objects side by side do not push each other, so a tall memo in one column leaves
                // the next column in place.
                const bool overlap = pi.r.left() < pj.r.right() && pj.r.left() < pi.r.right();
                if (overlap)
                    pj.shift = std::max(pj.shift, grew);
            }
        }

        Instance inst;
        double height = bandHeight;
        if (stretched) {
            // A stretched band reaches down to its lowest object but keeps at least its design
            // height. In the other case only a cross-tab makes the band higher.
            for (const Placed& p : placed)
                height = std::max(height, p.r.bottom() + p.shift + p.grow);
        } else {
            for (const Placed& p : placed)
                if (p.isCross)
                    height = std::max(height, p.r.top() + p.shift + p.cross.height);
        }
        inst.height = height;
        for (Placed& p : placed) {
            const double top = p.r.top() + p.shift;
            if (p.isCross) {
                const QPointF off(p.r.left(), top);
                for (RenderedItem it : p.cross.items) {
                    it.rect.translate(off);
                    inst.items << it;
                }
                // split() works in band coordinates, so the cuts and blocks of the table move down
                // by its position in the band.
                for (double c : p.cross.cuts)
                    inst.cuts << c + top;
                for (CrossBlock b : p.cross.blocks) {
                    b.top += top;
                    b.headerTop += top;
                    b.headerBottom += top;
                    b.bottom += top;
                    inst.blocks << b;
                }
                continue;
            }
            RenderedItem it = p.item;
            if (it.kind == RenderedItem::Kind::Line) {
                it.line.translate(0, p.shift);
                it.rect.translate(0, p.shift);
            } else {
                double h = p.r.height() + p.grow;
                // Possible only now that the band height is known: the object is drawn down to the
                // lower edge of the band.
                if (stretched && p.o->stretch == StretchMode::MaxHeight)
                    h = std::max(h, height - top);
                it.rect = QRectF(p.r.left(), top, p.r.width(), h);
            }
            inst.items << it;
        }
        // Two tables in one band add their cuts one after the other, so the positions can be out
        // of order.
        std::sort(inst.cuts.begin(), inst.cuts.end());
        (void)band;
        return inst;
    }

    Instance build(const Band& band)
    {
        return build(band, band.objects, band.height, band.stretched);
    }

    // ---- splitting a band that does not fit ----

    static bool splitItem(const RenderedItem& it, double cut, RenderedItem* first, RenderedItem* second)
    {
        *first = it;
        *second = it;
        // A level line cannot be divided; false makes split() keep it whole in the first part. A
        // line from y 10 to y 110 cut at 60 has t = 0.5: 10 to 60 stays, and the rest becomes 0 to
        // 50 on the next page.
        if (it.kind == RenderedItem::Kind::Line) {
            const QLineF l = it.line;
            if (std::fabs(l.dy()) < 0.01)
                return false;
            const double t = std::clamp((cut - l.y1()) / l.dy(), 0.0, 1.0);
            const QPointF mid = l.pointAt(t);
            const bool down = l.dy() > 0;
            first->line = down ? QLineF(l.p1(), mid) : QLineF(mid, l.p2());
            second->line = down ? QLineF(mid, l.p2()) : QLineF(l.p1(), mid);
            second->line.translate(0, -cut);
            return true;
        }
        const QRectF r = it.rect;
        first->rect = QRectF(r.left(), r.top(), r.width(), cut - r.top());
        if (it.kind == RenderedItem::Kind::Text) {
            const double lh = std::max(it.lineHeight, 1.0);
            // Only whole lines stay. With top 0, gapY 2, line height 10 and a cut at 35,
            // floor(33.01 / 10) gives 3 lines. The clamp covers a cut above the first line, which
            // sends the whole text on.
            const int fit = std::clamp(int(std::floor((cut - r.top() - it.gapY + 0.01) / lh)), 0,
                                       int(it.lines.size()));
            first->lines = it.lines.mid(0, fit);
            second->lines = it.lines.mid(fit);
            // Both parts are aligned to the top, since centred or bottom alignment would open a
            // gap in the middle of the running text.
            first->vAlign = VAlign::Top;
            second->vAlign = VAlign::Top;
            const double restNeed = second->lines.size() * lh + 2 * it.gapY;
            // The rest needs gaps of its own. Ten lines of 10 with a gapY of 2 fill 104; cut at 35
            // after three lines, 69 of the box is left, but seven lines need 74.
            second->rect = QRectF(r.left(), 0, r.width(), std::max(r.bottom() - cut, second->lines.isEmpty() ? 0.0 : restNeed));
        } else {
            second->rect = QRectF(r.left(), 0, r.width(), r.bottom() - cut);
        }
        return true;
    }

    static double itemTop(const RenderedItem& it)
    {
        // A line may run upwards, so the smaller y counts as its top.
        return it.kind == RenderedItem::Kind::Line ? std::min(it.line.y1(), it.line.y2()) : it.rect.top();
    }
    static double itemBottom(const RenderedItem& it)
    {
        return it.kind == RenderedItem::Kind::Line ? std::max(it.line.y1(), it.line.y2()) : it.rect.bottom();
    }
    static void shiftItem(RenderedItem& it, double dy)
    {
        it.rect.translate(0, dy);
        it.line.translate(0, dy);
    }

    std::pair<Instance, Instance> split(const Instance& in, double avail, bool repeatHeaders)
    {
        // The lowest row boundary that still fits is taken: with cuts at 20, 40 and 60 and 50
        // available it is 40. Without one, the cut falls at the edge of the page and may go
        // through items.
        double cut = avail;
        double best = -1;
        for (double c : in.cuts)
            if (c <= avail + 0.01 && c > best)
                best = c;
        if (best > 1)
            cut = best;
        Instance a, b;
        for (const RenderedItem& it : in.items) {
            const double top = itemTop(it), bottom = itemBottom(it);
            if (bottom <= cut + 0.01) {
                a.items << it;
            } else if (top >= cut - 0.01) {
                RenderedItem m = it;
                shiftItem(m, -cut);
                b.items << m;
            } else {
                RenderedItem f, s;
                if (splitItem(it, cut, &f, &s)) {
                    a.items << f;
                    b.items << s;
                } else {
                    a.items << it;
                }
            }
        }
        a.height = cut;
        double rest = in.height - cut;
        // A divided text can need more room than was left of its box, so the rest may be higher
        // than the plain difference.
        for (const RenderedItem& it : b.items)
            rest = std::max(rest, itemBottom(it));
        b.height = rest;
        for (double c : in.cuts)
            if (c > cut + 0.01)
                b.cuts << c - cut;
        for (CrossBlock blk : in.blocks) {
            // This block is finished in the first part and has nothing to carry over.
            if (blk.bottom <= cut + 0.01)
                continue;
            const bool inside = blk.top < cut;
            // Headers are repeated only if they stand completely above the cut. With headers from
            // 0 to 20, a block end at 200 and a cut at 100, the rest moves down by 20 and the
            // block now ends at 200 - 100 + 20 = 120.
            if (inside && repeatHeaders && cut > blk.headerBottom + 0.01) {
                // Repeat the block's column headers above its rows on the next page.
                const double h = blk.headerBottom - blk.headerTop;
                for (RenderedItem& it : b.items)
                    shiftItem(it, h);
                for (double& c : b.cuts)
                    c += h;
                for (const RenderedItem& it : in.items) {
                    // Header items are recognised by position: whatever lies wholly between the
                    // two header lines is copied.
                    if (itemTop(it) >= blk.headerTop - 0.01 && itemBottom(it) <= blk.headerBottom + 0.01) {
                        RenderedItem m = it;
                        shiftItem(m, -blk.headerTop);
                        b.items << m;
                    }
                }
                b.height += h;
                // Blocks carried over earlier in this loop must follow the items, which have just
                // moved down.
                for (CrossBlock& done : b.blocks) {
                    done.top += h;
                    done.headerTop += h;
                    done.headerBottom += h;
                    done.bottom += h;
                }
                CrossBlock moved;
                moved.top = 0;
                moved.headerTop = 0;
                moved.headerBottom = h;
                moved.bottom = blk.bottom - cut + h;
                b.blocks.prepend(moved);
                b.cuts.prepend(h);
            } else {
                blk.top = std::max(0.0, blk.top - cut);
                blk.headerTop -= cut;
                blk.headerBottom -= cut;
                blk.bottom -= cut;
                // A block whose headers stayed behind without being repeated is dropped, so later
                // splits do not bring them back.
                if (blk.headerTop >= 0)
                    b.blocks << blk;
            }
        }
        std::sort(b.cuts.begin(), b.cuts.end());
        return {a, b};
    }

    // ---- pages ----

    int pageCount() const { return m_pagesHandedOn + int(m_out.pages.size()); }

    // A finished page leaves for the sink; only the page being laid out is kept.
    void handOnFinished()
    {
        // Leaves an open page alone, since its footers are still to come. In the counting pass the
        // page is dropped here but still counted.
        if (!m_opt.pageSink || m_out.pages.isEmpty() || m_pageOpen)
            return;
        RenderedPage page = m_out.pages.takeLast();
        ++m_pagesHandedOn;
        if (!m_counting)
            m_opt.pageSink(std::move(page));
    }

    // Room left for the body: m_y runs from the top margin, and the room for the footers is
    // already taken off.
    double available() const { return m_contentHeight - m_footerReserve - m_y; }
    // Tells whether the page holds just what startPage() put there; a further page would then
    // bring no more room.
    bool atBodyTop() const { return m_y <= m_bodyTop + 0.01; }

    void put(const Instance& inst)
    {
        if (m_out.pages.isEmpty())
            return;
        RenderedPage& page = m_out.pages.last();
        // Checked before adding, so the page stays within the bound and the band that would exceed
        // it is left out as a whole.
        if (page.items.size() + inst.items.size() > m_opt.maxItemsPerPage) {
            warn(QStringLiteral("页面内容太多，报表已截断"));
            m_out.truncated = true;
            m_stopped = true;
            return;
        }
        // Items are relative to their band until here; this offset turns them into page positions.
        const QPointF off(m_contentLeft, m_contentTop + m_y);
        for (RenderedItem it : inst.items) {
            it.rect.translate(off);
            it.line.translate(off);
            page.items << it;
        }
        m_y += inst.height;
    }

    void place(Instance inst, double keepExtra = 0)
    {
        if (m_stopped)
            return;
        // While startPage() and finishPage() place their bands the page must not break, as that
        // would start a page from within a page.
        if (m_inSetup) {
            put(inst);
            return;
        }
        // A band that fits on a fresh page goes there whole; one taller than any page is split
        // from here on, so that no page is left with only headers.
        const double wholePage = m_contentHeight - m_footerReserve - m_bodyTop;
        // keepExtra is the height of a first row that should follow. With 50 left, a header of 20
        // and a row of 40 do not fit together, so the header goes to the new page too. A band
        // higher than a page starts here unless less than 40 is left.
        if (inst.height + keepExtra > available() + 0.01 && !atBodyTop()
            && (inst.height <= wholePage || available() < 40))
            newPage();
        bool repeat = true;
        while (!m_stopped && inst.height > available() + 0.01) {
            const double avail = available();
            // This point is reached either with at least 40 left or on a page that holds only its
            // headers, so another page would not help.
            if (avail < 4) {
                warn(QStringLiteral("页眉页脚占满了整页，报表无法排版"));
                m_stopped = true;
                return;
            }
            auto [first, rest] = split(inst, avail, repeat);
            // The rest has to get shorter each time, or the loop would not end. If it does not
            // even without repeated headers, the part that fits is printed and the remainder given
            // up.
            if (rest.height >= inst.height - 0.01) {
                if (repeat) {
                    repeat = false;  // the repeated headers leave no room: go on without them
                    continue;
                }
                put(first);
                warn(QStringLiteral("内容超出页面，已截断"));
                return;
            }
            put(first);
            newPage();
            inst = rest;
        }
        if (!m_stopped)
            put(inst);
    }

    void placeBand(const Band* band, double keepExtra = 0)
    {
        // Null and hidden bands end here, so callers can pass optional bands without a test. The
        // aggregates of a hidden band are not reset.
        if (!band || !band->visible || m_stopped)
            return;
        place(build(*band), keepExtra);
        // Comes last, because build() has to read the totals before they go back to zero.
        resetAfter(band);
    }

    void startPage(bool firstOfSection)
    {
        handOnFinished();
        if (m_opt.progress && !m_opt.progress(pageCount(), m_rows, m_counting)) {
            m_out.cancelled = true;
            m_stopped = true;
            return;
        }
        // Both early returns leave m_pageOpen false. finishPage() relies on that and does not
        // print footers a second time on the page before.
        if (pageCount() >= m_opt.maxPages) {
            if (!m_out.truncated)
                warn(QStringLiteral("报表超过 %1 页，只显示前 %1 页").arg(m_opt.maxPages));
            m_out.truncated = true;
            m_stopped = true;
            return;
        }
        const ReportPage& p = *m_plan->page;
        RenderedPage page;
        page.sizeMm = QSizeF(p.paperWidthMm, p.paperHeightMm);
        m_out.pages << page;
        m_pageOpen = true;
        ++m_pageNo;
        m_y = 0;
        m_bodyTop = 0;
        m_inSetup = true;
        for (const ReportObject& o : p.pageObjects) {
            Band fake;
            Instance inst = build(fake, {o}, 0, false);
            // Page objects take no height, so the bands start at the top as if nothing were there.
            inst.height = 0;
            put(inst);
        }
        if (firstOfSection && m_plan->title && p.titleBeforeHeader)
            placeBand(m_plan->title);
        if (m_plan->pageHeader && (!firstOfSection || m_plan->pageHeader->printOnFirstPage))
            placeBand(m_plan->pageHeader);
        if (firstOfSection && m_plan->title && !p.titleBeforeHeader)
            placeBand(m_plan->title);
        placeBand(m_plan->columnHeader);
        // Headers of the data bands and groups still running, outermost first, as they were added
        // when first placed.
        for (const Band* b : m_reprint)
            placeBand(b);
        m_inSetup = false;
        // The body starts here; atBodyTop() and the whole-page test in place() measure from this
        // line.
        m_bodyTop = m_y;
    }

    void finishPage(bool last)
    {
        if (m_out.pages.isEmpty() || !m_pageOpen)
            return;
        m_pageOpen = false;
        const ReportPage& p = *m_plan->page;
        m_inSetup = true;
        if (m_plan->columnFooter && m_plan->columnFooter->visible) {
            Instance inst = build(*m_plan->columnFooter);
            // With a content height of 1000, a column footer of 30 and a page footer of 50, the
            // reserve is 80: the column footer starts at 920 and the page footer at 950. On
            // endless paper both follow the body directly.
            if (!p.endlessHeight)
                m_y = std::max(m_y, m_contentHeight - m_footerReserve);
            put(inst);
            resetAfter(m_plan->columnFooter);
        }
        const Band* pf = m_plan->pageFooter;
        // Last means the last page of the template page being run, not of the whole report.
        if (pf && pf->visible && (!last || pf->printOnLastPage)) {
            Instance inst = build(*pf);
            if (!p.endlessHeight)
                m_y = std::max(m_y, m_contentHeight - inst.height);
            put(inst);
            resetAfter(pf);
        }
        m_inSetup = false;
        if (p.endlessHeight) {
            RenderedPage& page = m_out.pages.last();
            // Endless paper ends where the content does: the margins plus m_y in millimetres, but
            // at least 20.
            page.sizeMm.setHeight(std::max(MinEndlessMm,
                                           p.topMarginMm + m_y / PxPerMm + p.bottomMarginMm));
        }
    }

    void newPage()
    {
        finishPage(false);
        startPage(false);
    }

    static constexpr double MinEndlessMm = 20;

    // ---- data bands ----

    qint64 rowsOf(const DataNode& n, Cursor** cur)
    {
        *cur = nullptr;
        // Without a data set the band repeats a fixed number of times and has no cursor.
        if (n.band->dataSet.isEmpty())
            return n.band->rowCount;
        *cur = cursor(n.band->dataSet);
        if (!*cur) {
            warn(QStringLiteral("缺少数据集：%1（数据带 %2）").arg(n.band->dataSet, n.band->name));
            return 0;
        }
        if ((*cur)->data->isStream()) {
            // Read from its first row again; nothing to print when it has none.
            (*cur)->stream = (*cur)->data->source->open();
            (*cur)->current.clear();
            (*cur)->previous.clear();
            (*cur)->onPrevious = false;
            (*cur)->peeked = true;
            // The first row is read here to tell an empty set, so runNode() fetches from the
            // second row on. The row count is unknown, and the largest number stands for reading
            // until fetch() fails.
            return fetch(*cur) ? std::numeric_limits<qint64>::max() : 0;
        }
        return (*cur)->data->rowCount();
    }

    QString groupValue(const Band* g)
    {
        // Without a condition the value is the same empty text on every row, so the group opens at
        // the first row and closes at the end.
        if (!g->condition)
            return QString();
        try {
            return plainText(evaluate(*g->condition, *this));
        } catch (const EvalError& e) {
            warn(QStringLiteral("分组条件无法计算（%1）：%2").arg(g->name, e.message()));
            return QString();
        }
    }

    void runNode(const DataNode& n)
    {
        if (m_stopped)
            return;
        Cursor* cur = nullptr;
        const qint64 rows = rowsOf(n, &cur);
        // Without rows neither headers nor footers are printed.
        if (rows <= 0)
            return;
        // The texts of all objects are forgotten at the start of each run, so the first row of a
        // detail prints in full even if the detail before ended on the same value.
        m_lastText.clear();
        m_lastTextValid.clear();
        const int savedLine = m_line;
        const double firstRow = n.band->height;
        if (cur)
            cur->row = 0;
        m_line = 1;
        if (n.header) {
            // The header joins m_reprint only after it has been placed. If placing it opens a new
            // page, startPage() would otherwise print it there as well.
            placeBand(n.header, firstRow);
            if (n.header->reprintOnNewPage)
                m_reprint << n.header;
        }
        const int groups = int(n.groupHeaders.size());
        const bool stream = cur && cur->data->isStream();
        qint64 done = 0;
        // Row r - 1 stands for the row before while the groups it ended are closed.
        const auto onRow = [&](qint64 r) {
            if (!cur)
                return;
            if (stream)
                cur->onPrevious = r < done;
            else
                cur->row = int(r);
        };
        QStringList current;
        for (qint64 r = 0; r < rows && !m_stopped; ++r) {
            if (stream && r > 0 && !fetch(cur))
                break;
            // Counts the rows of all data bands in the pass together, so each repeated run of a
            // detail adds to it.
            if (++m_rows > m_opt.maxRows) {
                warn(QStringLiteral("数据行超过 %1 行，其余的未显示").arg(m_opt.maxRows));
                m_out.truncated = true;
                m_stopped = true;
                break;
            }
            onRow(r);
            m_line = int(r + 1);
            QStringList values;
            for (const Band* g : n.groupHeaders)
                values << groupValue(g);
            int changed = -1;
            if (r == 0) {
                changed = groups > 0 ? 0 : -1;
            } else {
                // Finds the outermost group that changed; the groups inside it end as well, even
                // with an equal value. From [East, A] to [West, A] changed is 0, and both groups
                // close and open again.
                for (int g = 0; g < groups; ++g) {
                    if (values[g] != current[g]) {
                        changed = g;
                        break;
                    }
                }
            }
            if (changed >= 0 && r > 0) {
                // The footers belong to the group that has just ended, so the fields and the line
                // number go back one row while they are built.
                onRow(r - 1);
                m_line = int(r);
                closeGroups(n, changed);
                onRow(r);
                m_line = int(r + 1);
            }
            if (changed >= 0) {
                for (int g = changed; g < groups; ++g) {
                    placeBand(n.groupHeaders[g], firstRow);
                    if (n.groupHeaders[g]->reprintOnNewPage)
                        m_reprint << n.groupHeaders[g];
                }
            }
            current = values;
            // On a page that holds only headers a break would leave that page without any rows.
            if (n.band->startNewPage && r > 0 && !atBodyTop())
                newPage();
            if (n.band->visible)
                placeBand(n.band);
            // Comes after placing, because placing can finish a page: the footer of that page then
            // holds the rows before this one, and this row counts on the new page.
            accumulate(n.band);
            ++done;
            // Nested bands run while this row is at hand, so their expressions can read its
            // fields. They run even if the band itself is hidden.
            for (const auto& child : n.children)
                runNode(*child);
        }
        // The footers that follow read their fields from the last row printed.
        if (cur && done > 0 && !stream)
            cur->row = int(done - 1);
        if (stream) {
            cur->onPrevious = false;   // the last row read stays at hand for the footers
            cur->stream.reset();
        }
        m_line = int(done);
        if (done > 0) {
            closeGroups(n, 0);
            placeBand(n.footer);
        }
        // Removed only after the footer is placed, so a footer that moves to a new page still gets
        // the header above it.
        if (n.header)
            m_reprint.removeAll(n.header);
        // The outer band continues with its own line number once the nested one is through.
        m_line = savedLine;
    }

    void closeGroups(const DataNode& n, int downTo)
    {
        // Goes from the inside out. A group header leaves m_reprint after its footer is placed, so
        // a footer on a new page stands below its header; a missing footer is null and is ignored
        // by placeBand().
        for (int g = int(n.groupHeaders.size()) - 1; g >= downTo; --g) {
            placeBand(n.groupFooters.value(g));
            m_reprint.removeAll(n.groupHeaders[g]);
        }
    }

    // ---- one run over the whole template ----

    void pass(int totalPages)
    {
        // Both passes must start from the same state, or the total counted in the first would not
        // match the pages of the second.
        m_out = RenderedReport();
        m_out.warnings = m_setupWarnings;
        m_pagesHandedOn = 0;
        m_whole.clear();
        m_totalPages = totalPages;
        // Set once per pass and not per template page, so the numbers run on through the whole
        // report.
        m_pageNo = 0;
        m_rows = 0;
        m_stopped = false;
        m_reprint.clear();
        m_cursors.clear();
        for (Accum& a : m_accums)
            a.reset();
        for (const Plan& plan : m_plans) {
            if (m_stopped)
                break;
            m_plan = &plan;
            const ReportPage& p = *plan.page;
            m_contentLeft = p.leftMarginMm * PxPerMm;
            m_contentTop = p.topMarginMm * PxPerMm;
            m_contentWidth = std::max(10.0, (p.paperWidthMm - p.leftMarginMm - p.rightMarginMm) * PxPerMm);
            m_contentHeight = p.endlessHeight
                                  ? MaxEndlessPx
                                  : std::max(10.0, (p.paperHeightMm - p.topMarginMm - p.bottomMarginMm) * PxPerMm);
            m_footerReserve = 0;
            if (plan.pageFooter && plan.pageFooter->visible)
                m_footerReserve += plan.pageFooter->height;
            if (plan.columnFooter && plan.columnFooter->visible)
                m_footerReserve += plan.columnFooter->height;
            // Keeps at least half the page for the body: with a height of 1000 and footers of 600,
            // 500 is reserved.
            if (m_footerReserve > m_contentHeight / 2) {
                warn(QStringLiteral("页脚太高，已按半页计算"));
                m_footerReserve = m_contentHeight / 2;
            }
            startPage(true);
            for (const auto& master : plan.masters)
                runNode(*master);
            // Placed while the page is still open and may move on to one more; finishPage(true)
            // then closes whichever page is the last.
            placeBand(plan.summary);
            finishPage(true);
        }
        // No startPage() follows the last page, so it is handed on here.
        handOnFinished();
    }

    // Held by reference. Plans and accumulators use the addresses of its bands and expressions, so
    // the template must stay in place and unchanged as long as the Renderer lives.
    const ReportTemplate& m_tpl;
    RenderOptions m_opt;
    QDateTime m_now;
    // Points into the caller's list. Keys are lower-case, and of two sets with the same name the
    // later one counts.
    QHash<QString, const ReportDataset*> m_sets;
    QHash<QString, Cursor> m_cursors;
    QHash<QString, ReportDataset> m_whole;   // streamed sets read whole for a cross-tab
    QMap<QString, QVariant> m_vars;
    QHash<QString, QVariant> m_varsLower;
    QSet<QString> m_evaluatingDeclared;
    struct Declared {
        bool blank = false;
        ExprPtr expr;  // null when the default does not parse
    };
    QHash<QString, Declared> m_declared;     // declared variables by lower-case name
    QHash<QString, int> m_fieldColumns;      // "dataset<US>field" -> column, -1 when absent
    QList<Plan> m_plans;
    const Plan* m_plan = nullptr;

    QHash<const Expr*, Accum> m_accums;
    QHash<QString, QList<const Expr*>> m_byDataBand;
    QHash<const Band*, QList<const Expr*>> m_byContainer;
    QSet<QString> m_dataBandNames;
    QHash<const ReportObject*, QString> m_lastText;
    QSet<const ReportObject*> m_lastTextValid;

    RenderedReport m_out;
    QStringList m_setupWarnings;
    QList<const Band*> m_reprint;
    int m_pageNo = 0;
    int m_totalPages = 0;
    int m_pagesHandedOn = 0;   // finished pages given to the sink (or dropped while counting)
    bool m_counting = false;   // the first of two passes: pages are only counted
    int m_line = 0;
    qint64 m_rows = 0;
    bool m_stopped = false;
    bool m_inSetup = false;
    bool m_pageOpen = false;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_contentLeft = 0;
    double m_contentTop = 0;
    double m_contentWidth = 0;
    double m_contentHeight = 0;
    double m_footerReserve = 0;
};

}  // namespace

RenderedReport renderReport(const ReportTemplate& tpl, const QList<ReportDataset>& datasets,
                            const ReportVariables& variables, const RenderOptions& options)
{
    // The Renderer keeps references to the template and the data sets, and ends with this call,
    // before the arguments go away.
    Renderer r(tpl, datasets, variables, options);
    return r.run();
}

}  // namespace report
