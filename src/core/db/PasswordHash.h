#pragma once
#include <QString>

// Passwords of [USER] are stored as "pbkdf2$<iterations>$<salt hex>$<hash hex>" (PBKDF2-HMAC-SHA256).
QString HashPassword(const QString& password);
bool IsPasswordHash(const QString& stored);
bool VerifyPassword(const QString& password, const QString& stored);
// A stored password: a hash is verified, a plain value (set by hand) must equal the typed text exactly.
bool PasswordMatches(const QString& typed, const QString& stored);
