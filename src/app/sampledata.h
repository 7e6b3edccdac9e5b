#pragma once

// How the sample data set of the select-data-folder dialog is made (SAMPLEDATAFOLDER,
// app/opendataset.h): the company folder "GLSample" beside the program, else in the
// user's data folder, with the sample in the year folder of its year (the layout the
// year-end closing expects); when none is there yet, a new data set of the sample's
// year, starting in January, is made and filled by the installed filler (the program
// installs the sample's accounts, opening balances, budget, rates, the months of
// journals with their month closes, fixed assets, employees, pay and slips). The answer is the data
// folder (the newest year folder once a year-end closing has made the next one); an
// older sample that kept its tables in "GLSample" itself is answered as it is. A
// sample whose filling did not end (its "SAMPLE.TMP" left in the year folder) is made
// again.

#include <functional>
#include <string>

#include "platform/runtime/date.h"

class OBJECT;

// The sample's year and active month for a day: the month before today's, with the
// year's books from January, so that a month close can be tried and taken back. When
// that would leave fewer than three months on the books (today in January, February
// or March) it is the previous year up to its December: its month close is then the
// year-end closing (the folder is named by its year), and a month back and a close
// again can be tried.
void SAMPLEDATAPERIOD(int todayYear, int todayMonth, int& year, int& month);

// The day a new sample is made for; an empty date (the default) is today. For tests.
void SAMPLEDATATODAYSET(const Date& day);

// Fills a new sample data set (its data folder given, opened at January) up to its
// active month `month`; FALSE after a message.
using SAMPLEDATAFILLER = std::function<bool(const OBJECT* owner, const std::string& dataFolder, int month)>;
void SAMPLEDATAFILLSET(SAMPLEDATAFILLER fill);
