#pragma once
// The toolkit's notices to assistive technology, made only while one listens.
//
// Every caption set on a button or a label sends the toolkit a notice for assistive technology
// (a screen reader). Before asking whether anything listens, the toolkit finds or makes the widget's
// accessible interface and keeps it: the options dialog alone makes some three hundred while it is
// built, a tenth of its making, and the board's start makes them for every caption it sets. With
// nothing listening the notice goes nowhere, so once the program's application object has asked
// for it, this file's QAccessible::updateAccessibility (standing in front of the toolkit's for the
// whole process) drops a notice while nothing listens. While something does, or until asked, every
// notice goes to the toolkit's as before; an interface asked for later is made then, as the toolkit
// makes any it has not made yet.
namespace platform {

// From now on, a notice made while no assistive technology listens is dropped.
void DropAccessibilityNoticesWhileUnheard();

// How many notices have been dropped since the process started.
int AccessibilityNoticesDropped();

} // namespace platform
