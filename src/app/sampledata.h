#pragma once

// How the sample data set of the select-data-folder dialog is made (SAMPLEDATAFOLDER,
// app/opendataset.h): the company folder "GLSample" beside the program, else in the
// user's data folder, with the sample in the year folder of its year (the layout the
// year-end closing expects); when none is there yet, a new data set of the sample's
// period is made and filled by the installed filler (the program installs the
// sample's accounts, rates, journals, employees and pay). The answer is the data
// folder (the newest year folder once a year-end closing has made the next one); an
// older sample that kept its tables in "GLSample" itself is answered as it is. A
// sample whose filling did not end (its "SAMPLE.TMP" left in the year folder) is made
// again.

#include <functional>
#include <string>

class OBJECT;

// The sample's year and active month for a day: the month before (January stays
// January), so a month close can be tried on it.
void SAMPLEDATAPERIOD(int todayYear, int todayMonth, int& year, int& month);

// Fills a new sample data set (its data folder given); FALSE after a message.
using SAMPLEDATAFILLER = std::function<bool(const OBJECT* owner, const std::string& dataFolder)>;
void SAMPLEDATAFILLSET(SAMPLEDATAFILLER fill);
