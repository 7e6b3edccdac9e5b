#include "platform/tables/flush_together.h"

#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <sched.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <vector>

namespace tableio {

namespace {

std::atomic<uint64_t> g_calls{0};

int flush_one(uint64_t call, int fd) {
    if (SyncWatch w = syncWatch.load(std::memory_order_relaxed)) w(call, fd);
    for (;;) {
        if (::fdatasync(fd) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// A file kept in memory (tmpfs, ramfs): its flush returns at once, so handing it to a
// worker would only cost the hand-over.
bool in_memory(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    return fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
}

// One call's flushes handed to the workers: how many are still out, and the caller
// waiting for the last.
struct Group {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t done = PTHREAD_COND_INITIALIZER;
    std::atomic<size_t> left{0};  // changed under m
};

struct Job {
    SyncItem* item;
    Group* group;
    uint64_t call;
};

// The process's flushing threads. Never destroyed (a table closed by a static's
// destructor after the workers ended still flushes, on its own thread): at exit the
// workers finish what is queued and end, and every later call flushes inline.
class Flushers {
public:
    static Flushers& get() {
        static Flushers* f = new Flushers();
        return *f;
    }

    void run(uint64_t call, SyncItem* const* items, size_t count) {
        pthread_mutex_lock(&m_);
        if (!stopping_) startWorkers(count - 1 < kMaxWorkers ? count - 1 : kMaxWorkers);
        if (stopping_ || workers_ == 0) {
            pthread_mutex_unlock(&m_);
            for (size_t i = 0; i < count; ++i) items[i]->error = flush_one(call, items[i]->fd);
            return;
        }
        Group g;
        g.left = count - 1;
        for (size_t i = 1; i < count; ++i) {
            jobs_.push_back({items[i], &g, call});
            pthread_cond_signal(&work_);  // one worker a flush: the others sleep on
        }
        pthread_mutex_unlock(&m_);
        items[0]->error = flush_one(call, items[0]->fd);
        // What no worker has taken yet the caller flushes itself: where a flush costs
        // nothing (a file in memory) it is done before a worker has woken.
        pthread_mutex_lock(&m_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->group != &g) {
                ++it;
                continue;
            }
            const Job job = *it;
            jobs_.erase(it);
            pthread_mutex_unlock(&m_);
            job.item->error = flush_one(call, job.item->fd);
            pthread_mutex_lock(&g.m);
            --g.left;
            pthread_mutex_unlock(&g.m);
            pthread_mutex_lock(&m_);
            it = jobs_.begin();
        }
        pthread_mutex_unlock(&m_);
        // A worker's flush that ends just after the caller's is waited for awake a
        // moment (being woken costs about as much as a flush on a fast disk), then asleep.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (g.left.load(std::memory_order_acquire) > 0 && std::chrono::steady_clock::now() < until)
            sched_yield();
        pthread_mutex_lock(&g.m);
        while (g.left.load(std::memory_order_acquire) > 0) pthread_cond_wait(&g.done, &g.m);
        pthread_mutex_unlock(&g.m);
        pthread_cond_destroy(&g.done);
        pthread_mutex_destroy(&g.m);
    }

private:
    static constexpr size_t kMaxWorkers = 3;

    Flushers() {
        pthread_atfork([] { pthread_mutex_lock(&get().m_); }, [] { pthread_mutex_unlock(&get().m_); },
                       [] { get().afterFork(); });
        std::atexit([] { get().stop(true); });
    }

public:
    // The workers finish what is queued and end; `forGood`: later calls flush inline.
    void stop(bool forGood) {
        pthread_mutex_lock(&stopper_);  // one ending at a time: each thread is joined once
        pthread_mutex_lock(&m_);
        stopping_ = true;
        if (forGood) ended_ = true;
        pthread_cond_broadcast(&work_);
        const size_t n = workers_;
        pthread_mutex_unlock(&m_);
        for (size_t i = 0; i < n; ++i) pthread_join(threads_[i], nullptr);
        pthread_mutex_lock(&m_);
        workers_ = 0;
        stopping_ = ended_;
        pthread_mutex_unlock(&m_);
        pthread_mutex_unlock(&stopper_);
    }

private:

    // Under m_: as many workers as `want`, as far as threads can be made (none made:
    // the caller flushes inline).
    void startWorkers(size_t want) {
        while (workers_ < want) {
            // The workers take no signals: those are for the program's own threads.
            sigset_t all, old;
            sigfillset(&all);
            pthread_sigmask(SIG_SETMASK, &all, &old);
            const int made = pthread_create(&threads_[workers_], nullptr, &Flushers::work, this);
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
            if (made != 0) break;
            ++workers_;
        }
    }

    static void* work(void* self) {
        Flushers& f = *static_cast<Flushers*>(self);
        pthread_setname_np(pthread_self(), "kv-flush");
        pthread_mutex_lock(&f.m_);
        for (;;) {
            while (f.jobs_.empty() && !f.stopping_) pthread_cond_wait(&f.work_, &f.m_);
            if (f.jobs_.empty()) break;  // stopping, and nothing left queued
            const Job job = f.jobs_.front();
            f.jobs_.pop_front();
            pthread_mutex_unlock(&f.m_);
            job.item->error = flush_one(job.call, job.item->fd);
            pthread_mutex_lock(&job.group->m);
            if (--job.group->left == 0) pthread_cond_signal(&job.group->done);
            pthread_mutex_unlock(&job.group->m);
            pthread_mutex_lock(&f.m_);
        }
        pthread_mutex_unlock(&f.m_);
        return nullptr;
    }

    // In the child of a fork() (m_ held since the prepare handler): only the thread
    // that forked lives on, so the workers, their queue and the wait they used are
    // the parent's; the child makes its own when it needs them.
    void afterFork() {
        workers_ = 0;
        jobs_.clear();
        stopping_ = ended_;
        work_ = PTHREAD_COND_INITIALIZER;
        stopper_ = PTHREAD_MUTEX_INITIALIZER;
        m_ = PTHREAD_MUTEX_INITIALIZER;
    }

    pthread_mutex_t m_ = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_t stopper_ = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t work_ = PTHREAD_COND_INITIALIZER;
    std::deque<Job> jobs_;
    pthread_t threads_[kMaxWorkers] = {};
    size_t workers_ = 0;
    bool stopping_ = false;  // the workers are being ended (or were, for good)
    bool ended_ = false;     // at exit: every later call flushes inline
};

}  // namespace

void flush_workers_end() { Flushers::get().stop(false); }

int flush_together(SyncItem* items, size_t count) {
    if (count == 0) return -1;
    const uint64_t call = g_calls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (count == 1) {
        items[0].error = flush_one(call, items[0].fd);
    } else {
        std::vector<SyncItem*> waits;
        for (size_t i = 0; i < count; ++i) {
            if (in_memory(items[i].fd))
                items[i].error = flush_one(call, items[i].fd);
            else
                waits.push_back(&items[i]);
        }
        if (waits.size() == 1)
            waits[0]->error = flush_one(call, waits[0]->fd);
        else if (waits.size() > 1)
            Flushers::get().run(call, waits.data(), waits.size());
    }
    for (size_t i = 0; i < count; ++i)
        if (items[i].error != 0) return static_cast<int>(i);
    return -1;
}

}  // namespace tableio
