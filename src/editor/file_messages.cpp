#include "editor/file_messages.h"

#include "editor/edit_buffer.h"
#include "platform/gb2312_codec.h"
#include "screen/strings.h"

namespace veltrane::editor {

namespace {
using platform::Gb;

std::string Num(int n) { return screen::IntToStr(n); }
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
}  // namespace

std::string SaveTitle() { return Gb("保存文件"); }
std::string OpenTitle() { return Gb("打开文件"); }

std::string ChangedQuestion(const std::string& fileName) {
  return Gb("文件") + Quoted(fileName) + Gb("已改动") + "\r" + Gb(",是否要保存?");
}

std::string LoadNotice(const std::string& name, const LoadResult& r) {
  std::string text = Gb("文件") + Quoted(name) + Gb("没有完整读入:");
  const LoadCuts& c = r.cuts;
  if (c.cutLines > 0) {
    text += "\r" + Num(c.cutLines) + Gb("行长于") + Num(kMaxLineBytes) + Gb("字节,已截短");
    if (c.longLines > 0)
      text += "(" + Gb("其中") + Num(c.longLines) + Gb("行长于") + Num(kMaxReadBytes) + Gb("字节") +
              ")";
    text += ";";
  }
  if (c.skippedLines > 0)
    text += "\r" + Gb("超过") + Num(kMaxLoadLines) + Gb("行,后面的") + Num(c.skippedLines) +
            Gb("行没有读入;");
  if (c.unstoredLines > 0)
    text += "\r" + Gb("内存不够,后面的") + Num(c.unstoredLines) + Gb("行没有读入;");
  if (r.readFailed) text += "\r" + Gb("读文件出错,只读入了") + Num(r.loadedLines) + Gb("行;");
  return text + "\r" + Gb("存盘时将先询问是否覆盖原文件.");
}

std::string OpenFailure(const std::string& name, const LoadResult& r) {
  if (r.status == LoadStatus::kNoMemory)
    return Gb("扩展内存不够,无法打开文件") + "\r" + Quoted(name) + "\r" + Gb("需要") +
           Num(static_cast<int>(r.storeKb)) + Gb("K,只有") + Num(static_cast<int>(r.freeKb)) + "K!";
  return Gb("无法读文件") + Quoted(name) + "!";
}

std::string OverwriteShortenedQuestion(const std::string& name) {
  return Gb("文件") + Quoted(name) + Gb("读入时被截短,") + "\r" + Gb("用截短后的内容覆盖原文件吗?");
}

std::string SaveFailure(const std::string& name, const SaveResult& r) {
  const std::string head = Gb("文件") + Quoted(name) + Gb("没有保存:") + "\r";
  switch (r.status) {
    case SaveStatus::kReadOnly:
      return head + Gb("它是只读文件.");
    case SaveStatus::kCreateFailed:
      return head + Gb("不能建立临时文件") + Quoted(r.tempName) + ".";
    case SaveStatus::kWriteFailed:
      return head + Gb("写临时文件出错(磁盘满?).") + "\r" + Gb("原文件没有改变.");
    case SaveStatus::kBackupFailed:
      return head + Gb("原文件不能改名为") + Quoted(r.asideName) + "." + "\r" +
             Gb("原文件没有改变.");
    case SaveStatus::kReplaceFailed:
      if (r.restored) return head + Gb("临时文件不能改名.") + "\r" + Gb("原文件没有改变.");
      return head + Gb("临时文件") + Quoted(r.tempName) + Gb("不能改名,") + "\r" +
             Gb("原文件现在是") + Quoted(r.asideName) + ".";
    case SaveStatus::kNoName:
    case SaveStatus::kSaved:
      break;
  }
  return head;
}

}  // namespace veltrane::editor
