#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe that the program must never open. A reader that opens one waits for a
// writer for ever, so a fault would hang the test instead of failing it: a watcher stands
// in for that writer. Whenever a reader has the pipe open, the watcher opens the other end
// and closes it again (the reader goes on, at the end of the file) and notes that the pipe
// was opened.
class WatchedFifo
{
public:
    explicit WatchedFifo(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_watcher = std::thread([this] { watch(); });
    }
    ~WatchedFifo()
    {
        m_stop = true;
        if (m_watcher.joinable())
            m_watcher.join();
        ::unlink(m_path.constData());
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool made() const { return m_made; }
    bool wasOpened() const { return m_opened; }

private:
    void watch()
    {
        while (!m_stop) {
            // Without a reader, a writer's open that does not wait fails at once.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_watcher;
};
