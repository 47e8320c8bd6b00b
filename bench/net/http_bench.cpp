// One large HTTP GET from a server thread on 127.0.0.1, into a file and into
// a string, against libcurl fetching the same response in the same run.
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "response_server.h"
#include "runtime/net/http_get.h"

namespace {

// 64 MiB of body, that is 64 << 20 = 67,108,864 bytes, so each fetch moves enough data for the
// transfer rate to dominate over connection setup.
constexpr std::size_t kBodySize = std::size_t{64} << 20;

// The same large response to every connection.
std::string largeResponse() {
    // The body follows the header and cycles through the lowercase letters, byte i being 'a' + i %
    // 26 (byte 27 is 'b'); Content-Length gives its exact size.
    std::string response = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kBodySize) + "\r\n\r\n";
    for (std::size_t i = 0; i < kBodySize; ++i) response.push_back(static_cast<char>('a' + i % 26));
    return response;
}

// A function-local static, so the server is built on the first call only and shared by all four
// benchmarks; its destructor runs at exit and stops the thread.
ResponseServer& server() {
    static ResponseServer instance(largeResponse());
    return instance;
}

std::string targetPath() { return "/tmp/krv_http_bench_" + std::to_string(::getpid()) + ".bin"; }

void finish(benchmark::State& state, bool ok) {
    if (!ok) state.SkipWithError("transfer failed");
    // Counts only the body, for every iteration, and does so even when the run is marked failed.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

void BM_HttpGetToFile(benchmark::State& state) {
    const std::string target = targetPath();
    bool ok = true;
    for (auto _ : state) {
        // Because of the &&, the first failed fetch leaves ok false and every later iteration
        // skips the call.
        ok = ok && httpGetToFile(RtString("127.0.0.1"), RtString("/large"), server().port(),
                                 RtString(target.c_str())) == 1;
    }
    std::remove(target.c_str());
    finish(state, ok);
}

void BM_HttpGetToString(benchmark::State& state) {
    bool ok = true;
    for (auto _ : state) {
        RtString body = httpGetToString(RtString("127.0.0.1"), RtString("/large"), server().port(),
                                        static_cast<int32_t>(kBodySize + 16));
        ok = ok && body.length == kBodySize;
    }
    finish(state, ok);
}

// libcurl passes size 1, so the item count that fwrite returns equals bytes; a short count makes
// libcurl abort the transfer.
std::size_t curlToFile(char* bytes, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(bytes, size, count, static_cast<FILE*>(file));
}

std::size_t curlToString(char* bytes, std::size_t size, std::size_t count, void* text) {
    // Returning the full byte count tells libcurl that everything was taken.
    static_cast<std::string*>(text)->append(bytes, size * count);
    return size * count;
}

bool curlFetch(curl_write_callback write, void* sink) {
    const std::string url = "http://127.0.0.1:" + std::to_string(server().port()) + "/large";
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps any proxy set in the environment from handling the loopback request.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Stops libcurl from using signals, which matters because the server runs on another thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return ok;
}

void BM_CurlToFile(benchmark::State& state) {
    const std::string target = targetPath();
    bool ok = true;
    for (auto _ : state) {
        FILE* file = std::fopen(target.c_str(), "wb");
        ok = ok && file != nullptr && curlFetch(curlToFile, file);
        // fclose runs only when the file opened; its result counts, since buffered bytes are
        // written then.
        ok = ok && file != nullptr && std::fclose(file) == 0;
    }
    std::remove(target.c_str());
    finish(state, ok);
}

void BM_CurlToString(benchmark::State& state) {
    bool ok = true;
    for (auto _ : state) {
        std::string body;
        ok = ok && curlFetch(curlToString, &body) && body.size() == kBodySize;
    }
    finish(state, ok);
}

BENCHMARK(BM_HttpGetToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HttpGetToString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlToString)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
