#pragma once

// A small benchmark harness: each case has a name, a target (milliseconds per
// run of its body) and a body; the harness reports the median and the 90th
// percentile over repeated runs, the peak resident memory, and whether the
// target is met. A case whose work did not happen (a program that did not
// start, an answer that did not come) calls BenchFail and is reported as
// FAILED, never as a fast "met".

#include <QString>

#include <functional>
#include <vector>

struct CBenchCase
{
    QString name;
    double targetMs = 0;
    // Runs once before timing; the body then runs `runs` times.
    std::function<void()> setUp;
    std::function<void()> body;
    int runs = 50;
    // The body does this many operations; times are reported per operation.
    int operationsPerRun = 1;
};

std::vector<CBenchCase>& BenchCases();

struct CBenchRegistrar
{
    explicit CBenchRegistrar(CBenchCase benchCase) { BenchCases().push_back(std::move(benchCase)); }
};

// A folder for the benchmark's files, removed at exit.
QString BenchFolder();

// Marks the running case as failed, with the reason: its set-up or body
// stops there, no time is reported, and the run ends with a failure.
void BenchFail(const QString& why);
