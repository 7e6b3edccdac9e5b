#pragma once

// The protected-month check every window that saves, deletes or processes asks first.

class WINDOW;

// TRUE when the caller must refuse and change nothing. The protection of the active
// month is read from the control record as it is now (another workstation may have
// protected or released the month since the settings were loaded). Protected: a user
// without the protection right (right 16) gets the error box and TRUE; a user with it
// is asked, No being the default, and Yes answers FALSE. Not protected: FALSE, no box.
bool ISPROTECTED(const WINDOW& window);
