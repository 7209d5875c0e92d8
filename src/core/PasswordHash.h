#pragma once
#include <QByteArray>
#include <QString>

// Login passwords (and the data-clearing code) in stored form. New ones are Argon2id strings of
// libsodium ("$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>", about 100 characters). Earlier
// versions wrote "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>": still verified, never
// written again. An empty stored value means no password; any other value without a scheme is a
// plain password from an older database and is compared as text.
namespace PasswordHash {

// How much work a new hash costs: libsodium's interactive limits (about 0.13 s and 64 MiB), unless
// a test environment asks for the least so its suites run quickly. A stored hash carries its own
// limits, so verifying never depends on this.
enum class Work { Interactive, Least };
void setWork(Work work);

// The stored form of a typed password: empty for an empty password (no password), else a new
// Argon2id string. Throws AppError when libsodium cannot work (no memory for the hash).
QString hash(const QString& plain);

// Whether the typed password matches the stored form (Argon2id, the earlier PBKDF2 form, empty or
// plain).
bool verify(const QString& stored, const QString& plain);

// Whether the stored value is a hash of either scheme (not empty, not plain).
bool isHashed(const QString& stored);

// Whether a stored password, once the typed one matched it, should be stored again with hash():
// a plain value, the earlier PBKDF2 form, or an Argon2id string of other limits. Never for an
// empty value.
bool needsRehash(const QString& stored);

// PBKDF2-HMAC-SHA256 (RFC 8018): what the earlier stored form was made with; only verify() uses it.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);
}
