/*
 * Encodes ARGB frames as PNG files, directly or on a background thread fed by a small queue.
 * WriteFramePng checks the frame's size, encodes into a temporary file beside the target, and
 * renames it into place only when encoding and closing both succeeded. The constructor starts the
 * thread running Run, which takes jobs from the queue front under the mutex and encodes with the
 * lock released. Write blocks while the queue is full, and Finish waits until the queue is empty
 * and nothing is being encoded. Once a write fails, every later Write and Finish returns false.
 */
#include "Tools/capture/FrameWriter.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Tools/capture/OutputFile.h"

namespace {

// This bounds the frame copies held in memory. A third frame makes Write block the drawing thread
// until the writer takes one.
constexpr std::size_t kMaxWaiting = 2;

// libpng reports errors by long jump; the writer keeps no C++ object alive across it.
bool EncodeRgb(std::FILE* file, const ArgbImage& frame, std::vector<png_byte>& row) {
    // No error or warning handlers are given, so libpng's defaults apply and errors come back to
    // the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns zero when first set and nonzero when libpng jumps back on an error; that case
    // and a missing info struct both free what was created.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // zlib level 1 of 0..9 and the single Sub filter trade file size for encoding speed.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < frame.height; ++y) {
        // Row y starts at word y * width; the size check in WriteFramePng guarantees width *
        // height words.
        const std::uint32_t* source = &frame.pixels[static_cast<std::size_t>(y) * frame.width];
        for (png_uint_32 x = 0; x < frame.width; ++x) {
            // Red comes from bits 16-23, green from 8-15 and blue from 0-7, and alpha is dropped;
            // e.g. 0xFF102030 gives bytes 0x10, 0x20, 0x30.
            row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(source[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteFramePng(const ArgbImage& frame, const std::string& path) {
    // A frame that is empty or whose pixel count is not width * height is refused before any file
    // is made.
    if (frame.width == 0 || frame.height == 0 ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height)
        return false;
    const std::string partial = PartialName(path);
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    std::vector<png_byte> row(static_cast<std::size_t>(frame.width) * 3);
    const bool encoded = EncodeRgb(file, frame, row);
    // fclose can report a failed flush of buffered data, so its result counts as much as the
    // encoder's.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        std::error_code ec;
        std::filesystem::remove(partial, ec);
        return false;
    }
    return CommitFile(partial, path);
}

// m_thread is the last member declared, so the mutex, condition variable, queue and flags that Run
// uses already exist when the thread starts.
FrameWriter::FrameWriter() : m_thread([this] { Run(); }) {}

FrameWriter::~FrameWriter() {
    // Finish runs first, so every queued frame is written before m_stop is set; Run returns only
    // on an empty queue.
    Finish();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool FrameWriter::Write(ArgbImage frame, std::string path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A failure also ends the wait, so a caller blocked on a full queue returns false at once.
    m_changed.wait(lock, [this] { return m_queue.size() < kMaxWaiting || m_failed; });
    if (m_failed) return false;
    m_queue.push_back({std::move(frame), std::move(path)});
    m_changed.notify_all();
    return true;
}

bool FrameWriter::Finish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The queue empties when Run pops the last job, before encoding it; m_busy covers that
    // encoding.
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    return !m_failed;
}

void FrameWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_stop; });
        // An empty queue here means m_stop was set; jobs still queued are written before the
        // thread stops.
        if (m_queue.empty()) return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        // The lock is released during encoding, so Write can queue the next frame meanwhile.
        lock.unlock();
        const bool written = WriteFramePng(job.frame, job.path);
        lock.lock();
        m_busy = false;
        if (!written) {
            m_failed = true;
            std::fprintf(stderr, "capture: cannot write %s\n", job.path.c_str());
        }
        // One condition variable serves Write waiting for room, Finish waiting for an idle writer,
        // and this loop; notify_all wakes each to recheck its own condition.
        m_changed.notify_all();
    }
}
