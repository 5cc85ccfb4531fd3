/* The least work that shows a register's records as the main window's list does, written in C
 * on the bare libraries: the records query with the SQLite C API (no mutexes, the file mapped),
 * every HexText value decoded into one growing text arena with one end offset per field, dates
 * and times checked and written as shown, the ID kept as a number, and the screenful the list
 * paints first (the newest rows) converted from program text to UTF-16 for painting. The rows
 * stay in the order the query gives them (newest first); a list that shows them oldest first
 * only counts from the other end.
 *
 *   least_work_list <database file> <register table>
 *
 * Prints "<processor seconds> <rows> <bytes held>": the processor time from opening the file to
 * the painted screenful, the rows made, and the bytes the list holds (arena, ends and IDs as
 * allocated). bench/bench_program_open.sh sets the real program against it.
 */

#include <iconv.h>
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kModelDate = 3, kModelTime = 4, kScreenRows = 40, kMaxFields = 256 };

/* A buffer grown by doubling with realloc, which moves a large block by remapping its pages. */
struct Buffer {
    char* data;
    size_t size;
    size_t capacity;
};

static void* Reserve(struct Buffer* buffer, size_t more) {
    if (buffer->size + more > buffer->capacity) {
        size_t capacity = buffer->capacity < 4096 ? 4096 : buffer->capacity;
        while (capacity < buffer->size + more) {
            capacity *= 2;
        }
        char* grown = realloc(buffer->data, capacity);
        if (grown == NULL) {
            fprintf(stderr, "out of memory\n");
            exit(1);
        }
        buffer->data = grown;
        buffer->capacity = capacity;
    }
    return buffer->data + buffer->size;
}

static signed char nibbles[256];

static void MakeNibbles(void) {
    memset(nibbles, -1, sizeof nibbles);
    for (int c = 0; c < 10; ++c) {
        nibbles['0' + c] = (signed char)c;
    }
    for (int c = 0; c < 6; ++c) {
        nibbles['A' + c] = (signed char)(10 + c);
        nibbles['a' + c] = (signed char)(10 + c);
    }
}

/* Every pair of digits to its byte, up to the first pair that is not one. */
static void AppendDecoded(struct Buffer* text, const unsigned char* hex, size_t length) {
    char* out = Reserve(text, length / 2);
    size_t i = 0;
    for (; i + 1 < length; i += 2) {
        const int high = nibbles[hex[i]];
        const int low = nibbles[hex[i + 1]];
        if ((high | low) < 0) {
            break;
        }
        *out++ = (char)(high << 4 | low);
    }
    text->size += i / 2;
}

static int AllDigits(const unsigned char* v, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (v[i] < '0' || v[i] > '9') {
            return 0;
        }
    }
    return 1;
}

static int TwoDigits(const unsigned char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

/* The stored digits of a date or time as shown: the first group of `first` digits, then two
 * groups of two, the separator between them. */
static void AppendGroups(struct Buffer* text, const unsigned char* v, size_t first,
                         char separator) {
    char* out = Reserve(text, first + 6);
    memcpy(out, v, first);
    out[first] = separator;
    memcpy(out + first + 1, v + first, 2);
    out[first + 3] = separator;
    memcpy(out + first + 4, v + first + 2, 2);
    text->size += first + 6;
}

/* yyyyMMdd as yyyy-MM-dd when it is a calendar date. */
static int AppendDate(struct Buffer* text, const unsigned char* v, size_t length) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (length != 8 || !AllDigits(v, 8)) {
        return 0;
    }
    const int year = TwoDigits(v) * 100 + TwoDigits(v + 2);
    const int month = TwoDigits(v + 4);
    const int day = TwoDigits(v + 6);
    const int leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > days[month - 1] + (month == 2 && leap)) {
        return 0;
    }
    AppendGroups(text, v, 4, '-');
    return 1;
}

/* HHmmss as HH:mm:ss when it is a time of day. */
static int AppendTime(struct Buffer* text, const unsigned char* v, size_t length) {
    if (length != 6 || !AllDigits(v, 6) || TwoDigits(v) > 23 || TwoDigits(v + 2) > 59 ||
        TwoDigits(v + 4) > 59) {
        return 0;
    }
    AppendGroups(text, v, 2, ':');
    return 1;
}

static int PlainName(const char* name) {
    if (*name == '\0') {
        return 0;
    }
    for (; *name != '\0'; ++name) {
        const char c = *name;
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              c == '_')) {
            return 0;
        }
    }
    return 1;
}

static double CpuSeconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

/* The fields' kinds from the register's definition table, in field order; the count, or -1 when
 * a date or time is in a Format this list does not write. */
static int ReadModels(sqlite3* db, const char* table, int* models) {
    char sql[512];
    snprintf(sql, sizeof sql, "SELECT Model, Format FROM %s ORDER BY CAST(NoId AS INTEGER)", table);
    sqlite3_stmt* statement = NULL;
    int count = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, NULL) != SQLITE_OK) {
        return 0;
    }
    while (sqlite3_step(statement) == SQLITE_ROW && count < kMaxFields) {
        const int model = sqlite3_column_int(statement, 0);
        struct Buffer format = {0};
        AppendDecoded(&format, sqlite3_column_text(statement, 1),
                      (size_t)sqlite3_column_bytes(statement, 1));
        const char* wanted = model == kModelDate   ? "yyyy-MM-dd"
                             : model == kModelTime ? "HH:mm:ss"
                                                   : NULL;
        const int writes = wanted == NULL || (format.size == strlen(wanted) &&
                                              memcmp(format.data, wanted, format.size) == 0);
        free(format.data);
        if (!writes) {
            count = -1;
            break;
        }
        models[count++] = model;
    }
    sqlite3_finalize(statement);
    return count;
}

int main(int argc, char** argv) {
    if (argc != 3 || !PlainName(argv[2])) {
        fprintf(stderr, "usage: least_work_list <database file> <register table>\n");
        return 2;
    }
    const char* table = argv[2];
    MakeNibbles();
    const double start = CpuSeconds();

    sqlite3* db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, NULL) !=
        SQLITE_OK) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", NULL, NULL, NULL);
    int models[kMaxFields];
    const int fields = ReadModels(db, table, models);
    if (fields <= 0) {
        fprintf(stderr,
                fields < 0 ? "a date or time Format this list does not write\n"
                           : "no register %s\n",
                table);
        return 1;
    }

    char sql[512];
    snprintf(sql, sizeof sql, "SELECT * FROM %s_database order by ID desc", table);
    sqlite3_stmt* statement = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    struct Buffer text = {0};
    struct Buffer ends = {0}; /* uint32_t, one a field */
    struct Buffer ids = {0};  /* int64_t, one a row */
    size_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        uint32_t* end = Reserve(&ends, sizeof(uint32_t) * (size_t)fields);
        for (int field = 0; field < fields; ++field) {
            const unsigned char* value = sqlite3_column_text(statement, field + 1);
            const size_t length = (size_t)sqlite3_column_bytes(statement, field + 1);
            if (!(models[field] == kModelDate && AppendDate(&text, value, length)) &&
                !(models[field] == kModelTime && AppendTime(&text, value, length))) {
                AppendDecoded(&text, value, length);
            }
            end[field] = (uint32_t)text.size;
        }
        ends.size += sizeof(uint32_t) * (size_t)fields;
        const int64_t id = sqlite3_column_int64(statement, 0);
        memcpy(Reserve(&ids, sizeof id), &id, sizeof id);
        ids.size += sizeof id;
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);

    /* The screenful shown first: the newest rows, each cell as UTF-16. */
    const uint32_t* end = (const uint32_t*)ends.data;
    iconv_t codec = iconv_open("UTF-16LE", "GBK");
    char painted[4096];
    size_t paintedBytes = 0;
    for (size_t row = 0; row < rows && row < kScreenRows; ++row) {
        for (int field = 0; field < fields; ++field) {
            const size_t at = row * (size_t)fields + (size_t)field;
            const uint32_t from = at == 0 ? 0 : end[at - 1];
            char* in = text.data + from;
            size_t inLeft = end[at] - from;
            char* out = painted;
            size_t outLeft = sizeof painted;
            iconv(codec, &in, &inLeft, &out, &outLeft);
            paintedBytes += sizeof painted - outLeft;
        }
    }
    iconv_close(codec);
    const double seconds = CpuSeconds() - start;

    printf("%.4f %zu %zu\n", seconds, rows, text.capacity + ends.capacity + ids.capacity);
    /* The list is still held here, as the program holds its rows. */
    free(text.data);
    free(ends.data);
    free(ids.data);
    return paintedBytes > 0 || rows == 0 ? 0 : 1;
}
