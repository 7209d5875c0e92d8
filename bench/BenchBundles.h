#pragma once
#include <QString>

// The bundle figure of the benchmark: assembling 10 bundles of a five-component bundle through
// BundleService beside the same rows written by prepared statements in one transaction.
namespace BenchBundles {
struct Figure {
    double ms = -1, bare = -1;
    QString note;   // why it was not measured
};
Figure assembleTenBundles(int runs);
}
