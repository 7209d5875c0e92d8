#pragma once
#include <QByteArray>
#include <QString>

// Login passwords are stored as "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
// An empty stored value means no password; any other value without the scheme prefix is a
// plain password from an older database and is compared as text.
namespace PasswordHash {
constexpr int DefaultIterations = 120000;

// Iterations given to new hashes: DefaultIterations unless a test environment sets fewer to run
// quickly. A stored hash carries its own count, so verifying never depends on this.
int iterations();
void setIterations(int count);

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);
QString hash(const QString& plain);
QString hash(const QString& plain, int iterations);
bool verify(const QString& stored, const QString& plain);
bool isHashed(const QString& stored);
}
