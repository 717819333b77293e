/* What a crash-safe renamer cannot avoid, and nothing more: the yardstick
 * scripts/bench-cli.sh holds the console program against.
 *
 *   bare_loop make FOLDER COUNT         COUNT empty files 報告書_000001.txt …
 *   bare_loop rename LOG FOLDER COUNT   per file one write of its entry, one
 *                                       flush per group of 1, 2, 4 … 256
 *                                       entries, the folder flush once the
 *                                       log is made, renameat2 without
 *                                       replacing, one lstat, the files'
 *                                       folder flushed at the end
 *   bare_loop restore LOG [LIST]        read the log (and the list of names),
 *                                       renameat2 back and one lstat a file,
 *                                       the folder flushed, one rewrite of
 *                                       the entries kept with its flushes
 *   bare_loop list LOG                  read the log, one lstat an entry,
 *                                       the lines written out in one buffer
 *   bare_loop costs FOLDER COUNT        in a folder of COUNT files made by
 *                                       make, the time of each call a pass
 *                                       makes beyond this loop's, a file
 *
 * FOLDER ends with '/'. The log is the program's format: UTF-16LE with its
 * byte-order mark, entries of three lines (folder, old name, new name)
 * each ended by CR LF. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static void die(const char *what) {
    perror(what);
    exit(1);
}

static int rename_no_replace(const char *from, const char *to) {
    return (int)syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

static void write_all(int fd, const char *bytes, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, bytes, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            die("write");
        }
        bytes += put;
        size -= (size_t)put;
    }
}

static char *read_all(const char *path, size_t *size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) die(path);
    struct stat st;
    if (fstat(fd, &st) != 0) die("fstat");
    char *bytes = malloc((size_t)st.st_size + 1);
    size_t done = 0;
    while (done < (size_t)st.st_size) {
        ssize_t got = read(fd, bytes + done, (size_t)st.st_size - done);
        if (got <= 0) die("read");
        done += (size_t)got;
    }
    close(fd);
    *size = done;
    return bytes;
}

static void flush_folder(const char *folder) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) die("folder flush");
    close(fd);
}

/* UTF-8 to UTF-16LE at out; returns the bytes written. */
static size_t put_utf16(char *out, const char *text, size_t size) {
    size_t o = 0;
    for (size_t i = 0; i < size;) {
        unsigned char c = (unsigned char)text[i];
        unsigned cp;
        int n;
        if (c < 0x80) { cp = c; n = 1; }
        else if (c < 0xE0) { cp = c & 0x1F; n = 2; }
        else if (c < 0xF0) { cp = c & 0x0F; n = 3; }
        else { cp = c & 0x07; n = 4; }
        for (int k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)text[i + k] & 0x3F);
        i += (size_t)n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unsigned hi = 0xD800 + (cp >> 10), lo = 0xDC00 + (cp & 0x3FF);
            out[o++] = (char)(hi & 0xFF); out[o++] = (char)(hi >> 8);
            out[o++] = (char)(lo & 0xFF); out[o++] = (char)(lo >> 8);
        } else {
            out[o++] = (char)(cp & 0xFF); out[o++] = (char)(cp >> 8);
        }
    }
    return o;
}

/* UTF-16LE units to UTF-8 at out; returns the bytes written. */
static size_t put_utf8(char *out, const unsigned char *units, size_t count) {
    size_t o = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned cp = units[2 * i] | (units[2 * i + 1] << 8);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < count) {
            unsigned lo = units[2 * i + 2] | (units[2 * i + 3] << 8);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            ++i;
        }
        if (cp < 0x80) { out[o++] = (char)cp; }
        else if (cp < 0x800) { out[o++] = (char)(0xC0 | (cp >> 6)); out[o++] = (char)(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            out[o++] = (char)(0xE0 | (cp >> 12)); out[o++] = (char)(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = (char)(0x80 | (cp & 0x3F));
        } else {
            out[o++] = (char)(0xF0 | (cp >> 18)); out[o++] = (char)(0x80 | ((cp >> 12) & 0x3F));
            out[o++] = (char)(0x80 | ((cp >> 6) & 0x3F)); out[o++] = (char)(0x80 | (cp & 0x3F));
        }
    }
    return o;
}

static size_t put_line(char *out, const char *text) {
    size_t o = put_utf16(out, text, strlen(text));
    memcpy(out + o, "\r\0\n\0", 4);
    return o + 4;
}

static void make(const char *folder, long count) {
    char path[4096];
    for (long i = 1; i <= count; ++i) {
        snprintf(path, sizeof path, "%s報告書_%06ld.txt", folder, i);
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) die(path);
        close(fd);
    }
}

static double seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* What one call costs, in µs, over every file of the folder. */
static void costs(const char *folder, long count) {
    char path[4096];
    struct stat st;
    double start = seconds();
    for (long i = 1; i <= count; ++i) {
        snprintf(path, sizeof path, "%s報告書_%06ld.txt", folder, i);
        if (lstat(path, &st) != 0) die(path);
    }
    double look = seconds() - start;
    start = seconds();
    for (long i = 1; i <= count; ++i) {
        snprintf(path, sizeof path, "%sdovetailmoss%017ld.txt", folder, i);
        if (lstat(path, &st) == 0) die("a stamped name is taken");
    }
    double miss = seconds() - start;
    start = seconds();
    for (long i = 1; i <= count; ++i) {
        snprintf(path, sizeof path, "%s報告書_%06ld.txt", folder, i);
        int fd = open(path, O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) die(path);
        close(fd);
    }
    double probe = seconds() - start;
    start = seconds();
    for (long i = 1; i <= count; ++i) getppid();
    double bare = seconds() - start;
    printf("lstat of a file %.2f µs, of an absent name %.2f µs, open and close %.2f µs, a call that does nothing %.2f µs\n",
           look * 1e6 / count, miss * 1e6 / count, probe * 1e6 / count, bare * 1e6 / count);
}

static void rename_all(const char *log, const char *folder, long count) {
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) die(log);
    int made = lseek(fd, 0, SEEK_END) == 0;
    if (made) write_all(fd, "\xFF\xFE", 2);
    char entry[16384], old_path[4096], new_path[4096], old_name[512], new_name[512];
    long group = 1;
    for (long first = 1; first <= count; first += group, group = group < 256 ? group * 2 : 256) {
        long last = first + group - 1 < count ? first + group - 1 : count;
        for (long i = first; i <= last; ++i) {
            snprintf(old_name, sizeof old_name, "報告書_%06ld.txt", i);
            snprintf(new_name, sizeof new_name, "dovetailmoss%017ld.txt", i);
            size_t size = put_line(entry, folder);
            size += put_line(entry + size, old_name);
            size += put_line(entry + size, new_name);
            write_all(fd, entry, size);
        }
        if (fsync(fd) != 0) die("fsync");
        if (made) {
            flush_folder(".");
            made = 0;
        }
        for (long i = first; i <= last; ++i) {
            snprintf(old_path, sizeof old_path, "%s報告書_%06ld.txt", folder, i);
            snprintf(new_path, sizeof new_path, "%sdovetailmoss%017ld.txt", folder, i);
            if (rename_no_replace(old_path, new_path) != 0) die("renameat2");
            struct stat st;
            if (lstat(new_path, &st) != 0) die("lstat");
        }
    }
    /* The renames are on the disk, and can be said to be done, once their
     * folder is: one flush at the end, the least any renamer that reports
     * its renames makes. */
    if (count > 0) flush_folder(folder);
    if (close(fd) != 0) die("close");
}

/* The lines of a UTF-16LE log as spans of units. */
struct line { size_t start, count; };

static struct line *lines_of(const unsigned char *units, size_t count, size_t *lines) {
    size_t capacity = count / 16 + 16, n = 0, start = 0;
    struct line *found = malloc(capacity * sizeof *found);
    for (size_t i = 0; i < count; ++i) {
        if (units[2 * i] != '\n' || units[2 * i + 1] != 0) continue;
        size_t end = i > start && units[2 * i - 2] == '\r' && units[2 * i - 1] == 0 ? i - 1 : i;
        if (n == capacity) found = realloc(found, (capacity *= 2) * sizeof *found);
        found[n].start = start;
        found[n++].count = end - start;
        start = i + 1;
    }
    *lines = n;
    return found;
}

static void restore_all(const char *log, const char *list) {
    size_t size, lines, list_size;
    char *bytes = read_all(log, &size);
    if (list) free(read_all(list, &list_size));
    const unsigned char *units = (const unsigned char *)bytes + 2;
    struct line *line = lines_of(units, (size - 2) / 2, &lines);
    char folder[4096], old_path[8192], new_path[8192];
    size_t folder_size = 0;
    for (size_t e = 0; e + 2 < lines; e += 3) {
        folder_size = put_utf8(folder, units + 2 * line[e].start, line[e].count);
        memcpy(old_path, folder, folder_size);
        memcpy(new_path, folder, folder_size);
        old_path[folder_size + put_utf8(old_path + folder_size, units + 2 * line[e + 1].start, line[e + 1].count)] = 0;
        new_path[folder_size + put_utf8(new_path + folder_size, units + 2 * line[e + 2].start, line[e + 2].count)] = 0;
        if (rename_no_replace(new_path, old_path) != 0) die("renameat2");
        struct stat st;
        if (lstat(old_path, &st) != 0) die("lstat");
    }
    if (folder_size > 0) {
        folder[folder_size] = 0;
        flush_folder(folder);
    }
    /* Every entry restored: the kept ones are none, the byte-order mark alone. */
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.tmp", log);
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) die(temporary);
    write_all(fd, "\xFF\xFE", 2);
    if (fsync(fd) != 0 || close(fd) != 0) die("fsync");
    if (rename(temporary, log) != 0) die("rename");
    flush_folder(".");
    if (unlink(log) != 0) die("unlink");
    flush_folder(".");
    free(line);
    free(bytes);
}

static void list_all(const char *log) {
    size_t size, lines;
    char *bytes = read_all(log, &size);
    const unsigned char *units = (const unsigned char *)bytes + 2;
    struct line *line = lines_of(units, (size - 2) / 2, &lines);
    size_t capacity = 1 << 16, used = 0;
    char *out = malloc(capacity), path[8192];
    for (size_t e = 0; e + 2 < lines; e += 3) {
        if (capacity - used < 16384) {
            write_all(1, out, used);
            used = 0;
        }
        for (int k = 0; k < 3; ++k) {
            used += put_utf8(out + used, units + 2 * line[e + k].start, line[e + k].count);
            out[used++] = '\t';
        }
        size_t folder = put_utf8(path, units + 2 * line[e].start, line[e].count);
        path[folder + put_utf8(path + folder, units + 2 * line[e + 2].start, line[e + 2].count)] = 0;
        struct stat st;
        const char *state = lstat(path, &st) == 0 ? "present\n" : "missing\n";
        memcpy(out + used, state, 8);
        used += 8;
    }
    write_all(1, out, used);
    free(out);
    free(line);
    free(bytes);
}

int main(int argc, char **argv) {
    if (argc >= 4 && strcmp(argv[1], "make") == 0) make(argv[2], atol(argv[3]));
    else if (argc >= 5 && strcmp(argv[1], "rename") == 0) rename_all(argv[2], argv[3], atol(argv[4]));
    else if (argc >= 3 && strcmp(argv[1], "restore") == 0) restore_all(argv[2], argc >= 4 ? argv[3] : NULL);
    else if (argc >= 3 && strcmp(argv[1], "list") == 0) list_all(argv[2]);
    else if (argc >= 4 && strcmp(argv[1], "costs") == 0) costs(argv[2], atol(argv[3]));
    else {
        fputs("usage: bare_loop make FOLDER COUNT | rename LOG FOLDER COUNT | restore LOG [LIST] | list LOG"
              " | costs FOLDER COUNT\n", stderr);
        return 2;
    }
    return 0;
}
