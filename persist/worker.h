// One-job worker: runs one function at a time on a thread of its own.
#pragma once
#include <pthread.h>

struct vantor_worker;

using vantor_worker_fn = void (*)(void* argument);
using vantor_thread_starter = int (*)(pthread_t* thread, void* (*body)(void*), void* argument); // 0 when started

vantor_worker* vantor_worker_create();   // an idle worker, or null
int vantor_worker_busy(vantor_worker* worker); // 1 while a task has not finished (0 for null)
void vantor_worker_join(vantor_worker* worker); // waits and releases the task; re-raises its exception
void vantor_worker_start(vantor_worker* worker, vantor_worker_fn fn, void* argument); // joins the previous task first
void vantor_worker_destroy(vantor_worker* worker); // joins, then frees; null is ignored
void vantor_worker_set_thread_starter(vantor_thread_starter start); // how threads are started (null: pthread_create)
