#pragma once
#include "platform/HttpPost.h"

#include <QString>
#include <functional>

// The feedback form sent to the vendor, and the offer picture the dialog shows.
namespace Feedback {
// Addresses are settings of the installation (section and keys below).
inline QString section() { return QStringLiteral("zx_frm"); }
struct Endpoints {
    QString first;     // key url1
    QString second;    // key url2
    QString picture;   // key picurl
};
Endpoints endpoints();

// The vendor's own company name: only its installations show the offer picture.
inline QString vendorCompany() { return QStringLiteral("Quorvel软件公司"); }

// Product information the dialog shows (title, vendor company, QQ number).
struct ProductInfo {
    QString title;     // softvernew
    QString company;   // company1
    QString qq;        // QQ
};
// Where the product information comes from; set by the program at start-up.
void setProductInfoSource(std::function<ProductInfo()> source);
ProductInfo productInfo();

// The form fields in their order.
Http::Fields formFields(const QString& title, const QString& writer, const QString& content);

// Which input is missing, in the order the dialog checks them; None when all are given.
enum class Missing { None, Title, Writer, Content };
Missing missingInput(const QString& title, const QString& writer, const QString& content);
QString missingText(Missing m);

enum class Outcome { Sent, Refused, Failed };
struct SendResult {
    Outcome outcome = Outcome::Failed;
    QString detail;   // why it failed
};

// Posts the form to the first address, then to the second (when set). The first reply
// decides: a page that contains "错误信息" is a refusal; a failed first request is a failure.
SendResult send(const QString& title, const QString& writer, const QString& content, int timeoutMs = 15000);

// The offer picture's bytes, empty when it could not be fetched.
QByteArray fetchOfferPicture(int timeoutMs = 10000);
}
