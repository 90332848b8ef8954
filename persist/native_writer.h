// Persist object: keeps the last stored image of a fixed-size memory block and writes new images
// through a store function on a one-job worker, skipping images equal to the stored one. Used from
// one owner thread; completion callbacks run on it, inside the call that collects the job.
#pragma once
#include <cstddef>
#include <cstdint>

struct vantor_persist;

using vantor_persist_store_fn = int (*)(const char* path, const void* bytes, size_t length); // nonzero: durably stored
using vantor_persist_completed_fn = void (*)(const char* path, const void* image, size_t length, void* user);

vantor_persist* vantor_persist_create(const char* path, const void* image, size_t length,
                                      vantor_persist_store_fn store); // committed image = a copy of image; or null
void vantor_persist_on_completed(vantor_persist* p, vantor_persist_completed_fn cb, void* user); // null p ignored
int vantor_persist_submit(vantor_persist* p, const void* image);       // 1 started or unchanged, 0 busy, -1 refused/failed
int vantor_persist_submit_force(vantor_persist* p, const void* image); // as submit, also for the committed image
int vantor_persist_poll(vantor_persist* p);    // 1 unless failed (0 for null); never waits
int vantor_persist_wait(vantor_persist* p);    // waits for the running job; 1 unless failed (0 for null)
int vantor_persist_flush(vantor_persist* p, const void* image); // 1 once image is stored (0 null or failed); waits
int vantor_persist_destroy(vantor_persist* p); // waits, frees; 1 unless failed (1 for null)
void persist_job(void* p);                     // the job body: the store function's result into the job result
