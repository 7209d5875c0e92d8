#pragma once
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

// Facts a form declares about itself where it is registered, for the code of a lower part to
// read: a picker's caller rows, the money rows that open a view, a view's openers above its part,
// the product list's tasks a form takes on. The value types belong to the part that reads them;
// this only keeps the values by form, in the order they were declared. The form catalogue
// gathers a set while the subsystems register and installs it with itself, so the part that
// reads needs no list of the forms above it.
class FormDeclarations {
public:
    template <class D>
    struct Declared {
        QString form;
        D value;
    };

    template <class D>
    void add(const QString& form, D value)
    {
        m_values[std::type_index(typeid(D))].push_back({form, std::make_shared<const D>(std::move(value))});
    }

    // Every value of type D, with the form that declared it, in the order of declaration.
    template <class D>
    QList<Declared<D>> of() const
    {
        QList<Declared<D>> out;
        const auto it = m_values.find(std::type_index(typeid(D)));
        if (it == m_values.end())
            return out;
        for (const Value& v : it->second)
            out.append({v.form, *static_cast<const D*>(v.value.get())});
        return out;
    }

    // The program's set: empty until the form catalogue is installed.
    static const FormDeclarations& program();
    static void install(FormDeclarations set);
    // Grows with every install, so that tables built from the set know when to build again.
    static int generation();

private:
    struct Value {
        QString form;
        std::shared_ptr<const void> value;   // a D, as the key says
    };
    std::map<std::type_index, std::vector<Value>> m_values;
};
