#pragma once
#include "TestEnv.h"
#include "core/Tdm.h"

// The caption tests start from a warehouse table and from areas without stored captions,
// whatever the installed settings file holds.
inline void startWithoutStoredCaptions(TestEnv& env)
{
    env.data().ExecTempSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ck (bianhao TEXT COLLATE NOCASE, zbianhao TEXT, mingcheng TEXT, pinyin TEXT, "
        "lianxiren TEXT, dianhua TEXT, shouji TEXT, dizhi TEXT, sfmr TEXT)"));
    for (const char* s : {"ck", "gscc", "sjk", "ywy", "chother"})
        env.data().settings().eraseSection(QString::fromLatin1(s));
}
