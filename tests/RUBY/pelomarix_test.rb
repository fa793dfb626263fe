require "test_helper"
require "Pelomarix"

class PelomarixLoadTest < Minitest::Test
  include PelomarixScript

  def test_load_prints_banner_then_registrations_in_order
    out, status = Open3.capture2e(RUBY, "-e", 'require "Pelomarix"')
    assert status.success?, out
    lines = out.lines.map(&:chomp)
    banner = lines.index { |l| l.include?("Pelomarix version") }
    refute_nil banner
    registrations = [
      'Initializing "Pelomarix" Module :',
      '   Creating Class "Group"... finished.',
      '   Creating Class "Result"... finished.',
      '   Creating Class "ResKeyList"... finished.',
      '   Creating Module "Ulmek"... finished.',
      '   Creating Class "CoordSys"... finished.',
      '   Creating Class "DataBase"... finished.',
    ]
    first = lines.index(registrations.first)
    refute_nil first
    assert_operator banner, :<, first
    assert_equal registrations, lines[first, registrations.size]
  end

  def test_modules_and_classes
    assert_kind_of Module, Pelomarix
    assert_kind_of Module, Pelomarix::Ulmek
    %w[Group Result ResKeyList CoordSys DataBase].each do |name|
      klass = Pelomarix.const_get(name)
      assert_kind_of Class, klass
      assert_equal Object, klass.superclass
    end
    %w[Group Result ResKeyList CoordSys].each do |name|
      assert_raises(TypeError, name) { Pelomarix.const_get(name).allocate }
    end
    assert_equal Pelomarix::DataBase, Pelomarix::DataBase.new.class
  end
end
