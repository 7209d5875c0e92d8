#pragma once
#include <QString>

// The bundle figures of the benchmark: assembling and splitting 10 bundles of a five-component
// bundle through BundleService, each beside the same work in prepared statements in one
// transaction (the bundle checked to be one and to hold no unit row, its components read with
// each one's check, the bundle's and every component's stock moved, the count of bundles made
// kept), run by turns.
namespace BenchBundles {
struct Figure {
    double ms = -1, bare = -1;
    QString note;         // why it was not measured
    QString statements;   // how many statements the program and the bare ran (BenchLists::compared)
};
Figure assembleTenBundles(int runs);
Figure splitTenBundles(int runs);
}
