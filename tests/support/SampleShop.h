#pragma once
#include <QStringList>

// The small shop the stock and history tests start from: phone P1 (手机, sold at 100, bought at
// 80, with serials), warehouses CK1 (一号仓) and CK2 (二号仓), customers KH1 (张三) and KH2 (李四),
// supplier GY1 (供货甲), cash account ZH1 and salesperson Y1 (小王), every balance 0.
namespace SampleShop {
struct Options {
    double cash = 1000;   // ZH1's balance
    // Units of P1 in stock in CK1 since 2024-09-01, with P1's stock row; none: no stock row.
    QStringList units{QStringLiteral("U-1"), QStringLiteral("U-2"), QStringLiteral("U-3"), QStringLiteral("U-4")};
};
void load(const Options& options = {});
}
