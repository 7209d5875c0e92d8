#pragma once
#include "ReportModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

// The expressions inside [ ] of a memo: <dataset."field">, dataset."field", variables,
// Page#, TotalPages#, Line#, Date, Time, arithmetic, comparisons, IIF, format functions and
// the aggregates SUM/COUNT/AVG/MIN/MAX over a data band. No script is ever run.
namespace report {

struct Expr {
    enum class Op {
        Number, String, Field, Name, Neg, Not,
        Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or,
        Call, Aggregate
    };
    Op op = Op::Number;
    double number = 0;
    QString text;          // string literal, name, function name or aggregate function (upper case)
    QString dataSet;       // field reference
    QString field;
    QList<ExprPtr> args;   // operands and call arguments; an aggregate's value expression
    QString bandName;      // aggregate: the data band it runs over
    int flags = 0;         // aggregate: 2 = running total
};

class EvalError : public std::runtime_error {
public:
    explicit EvalError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What an expression can ask of the report being rendered.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant field(const QString& dataSet, const QString& field) = 0;
    // Variables and the built-in names (Page#, TotalPages#, Line#, Date, Time ...).
    virtual QVariant name(const QString& name) = 0;
    virtual QVariant aggregate(const Expr& node) = 0;
    virtual QDateTime now() const = 0;
};

// Returns null and sets error on a syntax error.
ExprPtr parseExpression(const QString& text, QString* error);

// Throws EvalError for what cannot be evaluated (unknown function, bad arguments).
QVariant evaluate(const Expr& e, EvalContext& ctx);

// Calls f on every node of the tree.
template <class F>
void forEachNode(const ExprPtr& e, F&& f)
{
    if (!e)
        return;
    f(*e);
    for (const ExprPtr& a : e->args)
        forEachNode(a, f);
}

// Splits memo text into literal pieces and [expressions] (with an optional " #n%2.2f" format
// suffix). Brackets inside quotes do not end an expression. Returns false with error when a
// bracket is left open or an expression does not parse.
bool compileText(const QString& text, QList<TextPart>* parts, QString* error);

}  // namespace report
