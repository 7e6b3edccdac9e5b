#pragma once

// The demo company of CREATEDEMODATASET (db/seed/dbnew.h) with a chosen period: the
// sample data set is made for the month before today's.

#include <string>

// As CREATEDEMODATASET, with `month` of `year` the first and active month.
bool CREATEDEMODATASET(const std::string& dataFolder, int year, int month);
