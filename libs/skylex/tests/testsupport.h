#ifndef SKYLEX_TESTSUPPORT_H
#define SKYLEX_TESTSUPPORT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The tables and views the loaders read, over base tables of our own.
QStringList fixtureSchema();

// Creates an SQLite database at path from the statements, on a connection
// of its own that is removed afterwards. Reports a failing statement as a
// test failure.
void makeDatabase(const QString& path, const QStringList& statements);

// Debug output of the code under test, collected instead of printed.
QStringList& capturedMessages();

// "00 3c ff" -> the three octets; blanks and line breaks are ignored.
QByteArray octets(const char* hex);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& data);

#endif // SKYLEX_TESTSUPPORT_H
