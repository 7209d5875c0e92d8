#pragma once
#include <QString>

// The bundle figures of the benchmark: assembling and splitting 10 bundles of a five-component
// bundle through BundleService, each beside the same work in prepared statements in one
// transaction (the components read, the bundle's and every component's stock moved, the count
// of bundles made kept), run by turns.
namespace BenchBundles {
struct Figure {
    double ms = -1, bare = -1;
    QString note;   // why it was not measured
};
Figure assembleTenBundles(int runs);
Figure splitTenBundles(int runs);
}
