#pragma once
#include <QDate>

class ShopRandom;

// Loans in a generated shop, made last (after every other document, so the generator's own
// stock pools stay true) through LoanPosting from what the shop holds then: each lend takes one to
// three phones in stock in a warehouse and a few pieces of goods to a customer; then about a
// third are given back whole, a third given back in part and a third converted into a sale.
namespace ShopLoans {
void generate(ShopRandom& rnd, int lends, const QDate& lastDay);

}
