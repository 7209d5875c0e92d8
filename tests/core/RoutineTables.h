/*
 * Creates twelve small tables in the database that dm() holds at the time of the call, so a test
 * needs an open database first and calls this before it inserts rows. Four line tables share one
 * column set and four head tables another; both sets carry liushuihao.
 */
#pragma once
// The few tables the shared-routine tests touch, with the columns they use. They exist only
// until the full schema provides them; CREATE ... IF NOT EXISTS leaves the real ones alone.
#include "core/Sql.h"
#include "core/Tdm.h"

// A second call changes nothing. A table that is already there keeps its own columns, even if it
// lacks some of those listed here.
inline void createRoutineTables()
{
    // Code columns are NOCASE, so 'CK1' equals 'ck1' in a comparison, while mingcheng, danwei and
    // leixing compare exactly. No table has a key or a unique column, so duplicate codes are
    // accepted and a test must avoid them itself.
    const char* const tables[] = {
        "CREATE TABLE IF NOT EXISTS yewuc (liushuihao TEXT COLLATE NOCASE, spbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, ywybianhao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, shuliang REAL)",
        "CREATE TABLE IF NOT EXISTS thc (liushuihao TEXT COLLATE NOCASE, spbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, ywybianhao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, shuliang REAL)",
        "CREATE TABLE IF NOT EXISTS jhc (liushuihao TEXT COLLATE NOCASE, spbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, ywybianhao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, shuliang REAL)",
        "CREATE TABLE IF NOT EXISTS gsthc (liushuihao TEXT COLLATE NOCASE, spbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, ywybianhao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, shuliang REAL)",
        "CREATE TABLE IF NOT EXISTS kc (spbianhao TEXT COLLATE NOCASE, kcshuliang REAL, ckbianhao TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS yewuzhu (liushuihao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, jbywybianhao TEXT COLLATE NOCASE, gscc TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS jh (liushuihao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, jbywybianhao TEXT COLLATE NOCASE, gscc TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS th (liushuihao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, jbywybianhao TEXT COLLATE NOCASE, gscc TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS gsth (liushuihao TEXT COLLATE NOCASE, khbianhao TEXT COLLATE NOCASE, "
        "ckbianhao TEXT COLLATE NOCASE, jbywybianhao TEXT COLLATE NOCASE, gscc TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS sp (bianhao TEXT COLLATE NOCASE, mingcheng TEXT, danwei TEXT, avgPrice REAL)",
        "CREATE TABLE IF NOT EXISTS ck (bianhao TEXT COLLATE NOCASE, mingcheng TEXT)",
        "CREATE TABLE IF NOT EXISTS gscc (bianhao TEXT COLLATE NOCASE, leixing TEXT, kahao TEXT COLLATE NOCASE, jine REAL)",
    };
    // One statement goes to each call; the adjacent literals above join into one string per table.
    for (const char* sql : tables)
        Sql::exec(dm().db(), QString::fromUtf8(sql));
}
