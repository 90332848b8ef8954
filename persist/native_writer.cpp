#include "persist/native_writer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/atomic_file.h"
#include "persist/worker.h"

// One allocation: this record, then the committed image, then the pending image.
struct vantor_persist {
    vantor_worker* worker;             // created at the first submission
    vantor_persist_store_fn store;
    vantor_persist_completed_fn completed;
    void* user;
    char* path;
    uint64_t length;
    uint8_t* committed;                // last image known to be stored
    uint8_t* pending;                  // the image the running job writes
    uint32_t in_flight;
    uint32_t job_result;               // written by the job, read only after the join
    uint32_t failed;                   // sticky
    uint32_t worker_created;
};
static_assert(sizeof(vantor_persist) <= 80, "the length limit leaves 80 bytes for the record");

namespace {

// The common first step of every operation: a finished job is joined and looked at. 0 when it failed.
int collect(vantor_persist* p) {
    if (!p->in_flight || vantor_worker_busy(p->worker)) return 1;
    vantor_worker_join(p->worker);
    p->in_flight = 0;
    if (!p->job_result) {
        p->failed = 1;
        return 0;
    }
    std::memcpy(p->committed, p->pending, p->length);
    if (p->completed) p->completed(p->path, p->committed, p->length, p->user);
    return 1;
}

void start_job(vantor_persist* p, const void* image) {
    if (!p->worker_created) {
        p->worker = vantor_worker_create();  // none: jobs run on the caller's thread
        p->worker_created = 1;
    }
    std::memcpy(p->pending, image, p->length);
    p->in_flight = 1;
    p->job_result = 0;
    vantor_worker_start(p->worker, persist_job, p);
}

int submit(vantor_persist* p, const void* image, bool force) {
    if (!p || !image) return -1;
    if (p->in_flight) {
        if (!collect(p)) return -1;
        if (p->in_flight) return 0;
    }
    if (p->failed) return -1;
    if (!force && std::memcmp(image, p->committed, p->length) == 0) return 1;
    start_job(p, image);
    return vantor_persist_poll(p) ? 1 : -1;
}

}  // namespace

vantor_persist* vantor_persist_create(const char* path, const void* image, size_t length,
                                      vantor_persist_store_fn store) {
    if (!path || !*path || !image || !store || length == 0 || length > (SIZE_MAX - 80) / 2) return nullptr;
    auto* p = static_cast<vantor_persist*>(std::calloc(1, sizeof(vantor_persist) + 2 * length));
    if (!p) return nullptr;
    if (!(p->path = strdup(path))) {
        std::free(p);
        return nullptr;
    }
    p->store = store;
    p->length = length;
    p->committed = reinterpret_cast<uint8_t*>(p + 1);
    p->pending = p->committed + length;
    std::memcpy(p->committed, image, length);
    // Temporaries a killed writer left beside the file go before this object writes it.
    vantor_atomic_file_remove_stale(path);
    return p;
}

void vantor_persist_on_completed(vantor_persist* p, vantor_persist_completed_fn cb, void* user) {
    if (!p) return;
    p->completed = cb;
    p->user = user;
}

int vantor_persist_submit(vantor_persist* p, const void* image) { return submit(p, image, false); }

int vantor_persist_submit_force(vantor_persist* p, const void* image) { return submit(p, image, true); }

int vantor_persist_poll(vantor_persist* p) {
    if (!p) return 0;
    collect(p);
    return p->failed ? 0 : 1;
}

int vantor_persist_wait(vantor_persist* p) {
    if (!p) return 0;
    vantor_worker_join(p->worker);
    collect(p);
    return p->failed ? 0 : 1;
}

int vantor_persist_flush(vantor_persist* p, const void* image) {
    if (!p || !image) return 0;
    vantor_worker_join(p->worker);
    if (!collect(p) || p->failed) return 0;
    if (std::memcmp(image, p->committed, p->length) != 0) {
        start_job(p, image);
        vantor_worker_join(p->worker);
    }
    return vantor_persist_poll(p);
}

int vantor_persist_destroy(vantor_persist* p) {
    if (!p) return 1;
    vantor_worker_join(p->worker);
    collect(p);
    const int result = p->failed ? 0 : 1;
    vantor_worker_destroy(p->worker);
    std::free(p->path);
    std::free(p);
    return result;
}

void persist_job(void* arg) {
    auto* p = static_cast<vantor_persist*>(arg);
    // A throwing store is a failed store: nothing escapes the job's thread.
    try {
        p->job_result = p->store(p->path, p->pending, p->length) ? 1 : 0;
    } catch (...) {
        p->job_result = 0;
    }
}
