#pragma once

#include "sim/boardmodel.h"

#include <QString>

#include <array>
#include <optional>

// The simulated board's stored values kept in a file, so that what "W 0"
// stored survives a restart. The file holds one line a parameter, "P0 1000"
// to "P7 1", in that order, nothing else.
using StoredValues = std::array<int, BoardModel::ParameterCount>;

// The values in the file, or nothing (with the reason) when the file cannot
// be read or is not of that form.
std::optional<StoredValues> readStoredValues(const QString &path, QString *error);

// Replaces the file as a whole; a failure leaves the old file as it was.
bool writeStoredValues(const QString &path, const StoredValues &values, QString *error);
