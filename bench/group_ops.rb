# Groups and key lists changed one id at a time through Ruby, as scripts
# change them, each call followed by the read a script makes between (a
# count), then the first walk of the ids. Each work runs on n, 4n and 16n ids,
# each size in a fresh process; the rows give the processor time per call and
# the exponent of the growth, log(t(16n) / t(n)) / log(16) (1 is linear, 2
# quadratic; every row must stay at 1.25 or below). Run by hand with the
# extension on the load path:
#   ruby -I build/release/ruby bench/group_ops.rb [n]        (default 16384)
require "rbconfig"
$stdout.sync = true

WORKS = {
  "Group#addEntitiesByType, descending" => lambda do |n|
    g = Pelomarix::Group.new
    n.downto(1) { |id| g.addEntitiesByType("Element", id); g.NbrElements }
    g.each_element { |id| }
  end,
  "Group#addEntities, descending" => lambda do |n|
    g = Pelomarix::Group.new
    n.downto(1) { |id| g.addEntities("Element #{id}"); g.NbrElements }
    g.each_element { |id| }
  end,
  "Group#removeEntities, ascending" => lambda do |n|
    g = Pelomarix::Group.new
    g.addEntities("Element 1:#{n}")
    1.upto(n) { |id| g.removeEntities("Element #{id}"); g.NbrElements }
    g.each_element { |id| }
  end,
  "Group#removeEntitiesByType, random" => lambda do |n|
    g = Pelomarix::Group.new
    g.addEntities("Element 1:#{n}")
    (1..n).to_a.shuffle(random: Random.new(1)).each do |id|
      g.removeEntitiesByType("Element", [id])
      g.NbrElements
    end
    g.each_element { |id| }
  end,
  "Group add, remove and count, random" => lambda do |n|
    g = Pelomarix::Group.new
    r = Random.new(2)
    n.times do
      g.addEntitiesByType("Element", r.rand(1..n))
      g.addEntitiesByType("Node", r.rand(1..n))
      g.removeEntitiesByType("Element", [r.rand(1..n)])
      g.NbrElements + g.NbrNodes
    end
    g.each_element { |id| }
  end,
  "ResKeyList#insert, descending" => lambda do |n|
    l = Pelomarix::ResKeyList.new
    n.downto(1) { |id| l.insert([id]); l.Size }
    l.each_key { |k| }
  end,
  "ResKeyList#insert, random" => lambda do |n|
    l = Pelomarix::ResKeyList.new
    (1..n).to_a.shuffle(random: Random.new(3)).each { |id| l.insert([id / 4 + 1, id % 4 + 1]); l.Size }
    l.each_key { |k| }
  end,
}.freeze

def cpu
  Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)
end

if ARGV[0] == "--child"
  require "Pelomarix"
  work = WORKS.fetch(ARGV[1])
  n = Integer(ARGV[2])
  $stdout.reopen(File::NULL, "w")
  t0 = cpu
  work.call(n)
  STDERR.puts(cpu - t0)
  exit
end

n = Integer(ARGV[0] || 16_384)
ruby = RbConfig.ruby
include_args = $LOAD_PATH.select { |p| File.exist?(File.join(p, "Pelomarix.so")) }.flat_map { |p| ["-I", p] }
printf("%-44s %12s %12s %9s\n", "work (#{n} to #{16 * n} calls)", "us/call@n", "us/call@16n", "exponent")
WORKS.each_key do |name|
  times = [1, 4, 16].map do |f|
    out = IO.popen([ruby, *include_args, __FILE__, "--child", name, (n * f).to_s], err: [:child, :out], &:read)
    Float(out.lines.last)
  end
  printf("%-44s %12.3f %12.3f %9.2f\n", name, times[0] * 1e6 / n, times[2] * 1e6 / (16 * n),
         Math.log(times[2] / times[0]) / Math.log(16))
end
