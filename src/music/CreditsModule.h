#pragma once

#include <QByteArray>

// The Extended Module the program carries for its credits (made by scripts/make-module.py).
namespace CreditsModule {

QByteArray bytes();

} // namespace CreditsModule
