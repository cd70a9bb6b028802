#pragma once

// Registration of test classes with the shared test main. A test folder builds
// into one executable; each class in it registers itself with
// CORVANE_TEST_CLASS(ClassName) in its .cpp file, after the class definition.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace CorvaneTest {

struct TestClassEntry
{
    const char* name;
    std::function<std::unique_ptr<QObject>()> create;
};

std::vector<TestClassEntry>& RegisteredClasses();

struct Registrar
{
    Registrar(const char* name, std::function<std::unique_ptr<QObject>()> create)
    {
        RegisteredClasses().push_back({name, std::move(create)});
    }
};

// The fresh HOME that the test main made for this process.
QString TestHome();

// Path of a file under tests/fixtures/.
QString FixturePath(const QString& relative);

// A file's bytes; empty when it cannot be read.
QByteArray ReadTestFile(const QString& path);
// Writes a file for a test, creating its folder; false when that failed.
bool WriteTestFile(const QString& path, const QByteArray& bytes);

// A square PNG image of one colour, `size` pixels wide.
QByteArray TestPng(int size);

}  // namespace CorvaneTest

#define CORVANE_TEST_CLASS(ClassName)                      \
    static CorvaneTest::Registrar s_registrar_##ClassName( \
        #ClassName, [] { return std::unique_ptr<QObject>(new ClassName); });
