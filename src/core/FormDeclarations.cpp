/*
 * Keeps one set of declarations for the whole process; install replaces it and then raises the
 * generation that readers compare.
 */
#include "FormDeclarations.h"

namespace {
struct Program {
    FormDeclarations set;
    int generation = 0;
};
Program& program()
{
    static Program p;
    return p;
}
}

const FormDeclarations& FormDeclarations::program() { return ::program().set; }

void FormDeclarations::install(FormDeclarations set)
{
    ::program().set = std::move(set);
    ++::program().generation;
}

int FormDeclarations::generation() { return ::program().generation; }
