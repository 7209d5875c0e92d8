/*
 * Sends the feedback form over HTTP and fetches the offer picture. Addresses come from the
 * settings at each call, and the product information comes from a function that must be set first.
 * A caller checks its input with missingInput, shows missingText for a gap, and otherwise calls
 * send, which reports its result as an Outcome.
 */
#include "Feedback.h"

#include "TdmLookups.h"

#include <QUrl>

namespace Feedback {
namespace {
std::function<ProductInfo()>& source()
{
    static std::function<ProductInfo()> s;
    return s;
}

// The feedback pages are older pages that read their form in the Chinese ANSI code page.
const QByteArray kCharset = QByteArrayLiteral("GBK");
}

Endpoints endpoints()
{
    const IniFile& ini = dm().settings();
    // Trimmed, so an address of blanks alone counts as not set.
    return {ini.readString(section(), QStringLiteral("url1")).trimmed(),
            ini.readString(section(), QStringLiteral("url2")).trimmed(),
            ini.readString(section(), QStringLiteral("picurl")).trimmed()};
}

void setProductInfoSource(std::function<ProductInfo()> s) { source() = std::move(s); }

// Calling an empty std::function throws, so before a source is set the result is a ProductInfo
// with empty texts.
ProductInfo productInfo() { return source() ? source()() : ProductInfo{}; }

Http::Fields formFields(const QString& title, const QString& writer, const QString& content)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("writer"), writer},
            {QStringLiteral("content"), content},
            {QStringLiteral("Submit"), QStringLiteral("发送")}};
}

Missing missingInput(const QString& title, const QString& writer, const QString& content)
{
    if (title.isEmpty())
        return Missing::Title;
    // Only the writer is trimmed for the test: blanks alone count as missing here, while a title
    // or content of blanks counts as given.
    if (writer.trimmed().isEmpty())
        return Missing::Writer;
    if (content.isEmpty())
        return Missing::Content;
    return Missing::None;
}

QString missingText(Missing m)
{
    switch (m) {
    case Missing::Title: return QStringLiteral("请输入软件全称！！");
    case Missing::Writer: return QStringLiteral("请输入您的邮件和QQ号码！！");
    case Missing::Content: return QStringLiteral("请输入您要反馈（或询问）的内容！！");
    case Missing::None: break;
    }
    return {};
}

SendResult send(const QString& title, const QString& writer, const QString& content, int timeoutMs)
{
    const Endpoints ep = endpoints();
    const Http::Fields fields = formFields(title, writer, content);
    // Without a first address nothing is sent, not even to the second.
    if (ep.first.isEmpty())
        return {Outcome::Failed, QStringLiteral("没有设置反馈地址")};
    const Http::Reply first = Http::postForm(QUrl(ep.first), fields, timeoutMs, kCharset);
    // The second address only receives a copy; its answer does not change the outcome.
    if (first.ok && !ep.second.isEmpty())
        Http::postForm(QUrl(ep.second), fields, timeoutMs, kCharset);
    if (!first.ok)
        return {Outcome::Failed, first.error};
    // Tested only after a successful request, because a refusal arrives as a normal page. The copy
    // has already gone out by then, so a refused form reaches the second address too.
    if (Http::bodyText(first).contains(QStringLiteral("错误信息")))
        return {Outcome::Refused, {}};
    return {Outcome::Sent, {}};
}

QByteArray fetchOfferPicture(int timeoutMs)
{
    const QString url = endpoints().picture;
    if (url.isEmpty())
        return {};
    const Http::Reply r = Http::get(QUrl(url), timeoutMs);
    // An empty result stands for a failed request as well as for an address that is not set.
    return r.ok ? r.body : QByteArray();
}
}
