// What GUI test programs share: their main (one VFCQ_APP on the offscreen
// platform around all tests) and screenshots kept as test artifacts.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// Saves widget->grab() as <screenshot folder>/<suite>.<test>[-<tag>].png for
// the running test and returns the file's path, empty when it could not be
// written. The folder is ZENTREL_SCREENSHOT_DIR (build/screenshots).
QString vfcq_test_screenshot(QWidget* widget, const QString& tag = QString());

// Runs the body on a worker thread while this (the GUI) thread keeps its
// event loop going, and returns when the worker has ended.
void vfcq_test_run_on_worker(std::function<void()> body);

// Calls the handler once, from the event loop, with the first modal widget
// that becomes active (a box that a dialog or the report runs with exec).
void vfcq_test_on_next_modal(std::function<void(QWidget*)> handler);
