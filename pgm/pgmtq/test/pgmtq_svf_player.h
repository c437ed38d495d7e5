// A session-log playback without the window: the parser (and the engine,
// on a chain the test opened) on their own threads over a stream sized as
// the frame sizes it, every signal recorded. Frequency requests are
// answered on the engine's thread with a status the test chose.
#pragma once

#include "pgmtq_frame_wnd.h"
#include "pgmtq_svf_engine.h"
#include "pgmtq_svf_parsing.h"

#include <QSemaphore>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// An SVF value of n bits, bit(i) giving bit i; a line break after every
// 64 digits keeps long values within the lines a session log has.
template <typename BIT>
std::string pgmtq_svf_hex(int n, BIT bit)
{
    std::string text;
    for (int nibble = (n + 3) / 4 - 1; nibble >= 0; --nibble)
    {
        int value = 0;
        for (int b = 3; b >= 0; --b)
            value = value * 2 + (nibble * 4 + b < n && bit(nibble * 4 + b));
        text += "0123456789ABCDEF"[value];
        if (nibble % 64 == 0)
            text += '\n';
    }
    return text;
}

// Twenty thousand bits through ZT1A's and ZC2B's bypass bits and ZS3C's 16
// boundary cells on "sample": what comes out of TDO is the TDI pattern 18
// clocks later. The expected TDO is wrong when `wrong`.
inline std::string pgmtq_svf_long_scan(bool wrong = false, const std::string& tdo_prefix = "")
{
    const int bits = 20000;
    auto tdi = [](int i) { return (i * 7 + i / 5) % 3 == 0; };
    return "SIR 24 TDI (FFFF13);\nSDR 20000 TDI (" + pgmtq_svf_hex(bits, tdi) + ") TDO (" + tdo_prefix +
           pgmtq_svf_hex(bits, [&](int i) { return i >= 18 && tdi(i - 18) != wrong; }) + ") MASK (" +
           pgmtq_svf_hex(bits, [](int i) { return i >= 18; }) + ");\n";
}

struct PGMTQ_SVF_RUN
{
    bool parsed = false;
    bool parse_error = false;
    bool done = false;
    bool execution_error = false;
    unsigned int total_command = 0;
    // "<type>: text" of both threads, type 1 warning, 2 error.
    std::vector<std::string> log;
    std::vector<std::string> parser_progress;
    std::vector<int> frequency_requests;
    std::vector<unsigned char> stream;

    bool has(const std::string& entry) const
    {
        for (const std::string& line : log)
            if (line == entry)
                return true;
        return false;
    }
};

class PGMTQ_SVF_PLAYER
{
public:
    explicit PGMTQ_SVF_PLAYER(const std::string& path) : m_path(path)
    {
        unsigned int size = 0;
        const unsigned int lines = PGMTQ_FRAME_WND::file_total_line(m_path, size);
        m_capacity = uint32_t(PGMTQ_SVF_PARSING::stream_capacity(m_path, lines, size));
        m_buffer.reset(new unsigned char[m_capacity]());
        m_pointer = m_buffer.get();
        m_produced = std::make_unique<QSemaphore>(0);
        m_parser.set_file(m_path);
        m_parser.set_stream(&m_pointer, m_produced.get(), m_capacity);
        m_parser.set_total_lines(lines);
        record_parser();
    }

    // The parser alone; the stream is what it released.
    PGMTQ_SVF_RUN parse()
    {
        m_parser.start();
        m_parser.wait();
        m_run.stream.assign(m_buffer.get(), m_buffer.get() + m_produced->available());
        return m_run;
    }

    // Parser and engine; the engine's frequency requests get the status.
    PGMTQ_SVF_RUN play(VJI_OPEN* chain, bool flush_on_read = false, uint32_t frequency_status = 0)
    {
        QSemaphore frequency(1);
        PGMTQ_SVF_ENGINE engine;
        engine.set_chain(chain);
        engine.set_flush_on_read(flush_on_read);
        engine.set_stream(m_pointer, m_produced.get(), &frequency);
        record_engine(&engine, &frequency, frequency_status);
        m_parser.start();
        engine.start(QThread::HighestPriority);
        m_parser.wait();
        if (m_run.parse_error)
            engine.set_parser_force_stop();
        else
            engine.set_total_command(m_run.total_command);
        engine.wait();
        return m_run;
    }

private:
    void note(const QString& text, int type)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_run.log.push_back(std::to_string(type) + ": " + text.toStdString());
    }
    void record_parser()
    {
        QObject::connect(&m_parser, &PGMTQ_SVF_PARSING::emit_parser_error, [this] { m_run.parse_error = true; });
        QObject::connect(&m_parser, &PGMTQ_SVF_PARSING::emit_set_total_command, [this](unsigned int total) {
            m_run.total_command = total;
            m_run.parsed = total != 0;
        });
        QObject::connect(&m_parser, &PGMTQ_SVF_PARSING::emit_update_session_log,
                         [this](QString text, int type) { note(text, type); });
        QObject::connect(&m_parser, &PGMTQ_SVF_PARSING::emit_update_progress,
                         [this](QString text) { m_run.parser_progress.push_back(text.toStdString()); });
    }
    void record_engine(PGMTQ_SVF_ENGINE* engine, QSemaphore* frequency, uint32_t status)
    {
        QObject::connect(engine, &PGMTQ_SVF_ENGINE::emit_executor_done, [this] { m_run.done = true; });
        QObject::connect(engine, &PGMTQ_SVF_ENGINE::emit_executor_error, [this] { m_run.execution_error = true; });
        QObject::connect(engine, &PGMTQ_SVF_ENGINE::emit_update_session_log,
                         [this](QString text, int type) { note(text, type); });
        QObject::connect(engine, &PGMTQ_SVF_ENGINE::emit_set_freq_khz, [this, engine, frequency, status](int khz) {
            m_run.frequency_requests.push_back(khz);
            engine->set_freq_setting_status(status);
            frequency->release(1);
        });
    }

    FIO_PATH m_path;
    uint32_t m_capacity = 0;
    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned char* m_pointer = nullptr;
    std::unique_ptr<QSemaphore> m_produced;
    PGMTQ_SVF_PARSING m_parser;
    std::mutex m_mutex;
    PGMTQ_SVF_RUN m_run;
};
